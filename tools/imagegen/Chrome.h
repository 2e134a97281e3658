#pragma once
#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The reader's bars and slider, in points at scale 1 or 2.
graphics::Bitmap drawToolbarBackground(int scale = 1);  // "toolbarbackground.png": a 64 x 44 tile
graphics::Bitmap drawNightToolbarBackground(int scale = 1);  // "bg_night.png": the night style's toolbar tile
graphics::Bitmap drawSliderMinimumTrack(int scale = 1);  // "slider_left.png": 21 x 9, stretched with a left cap of 10
graphics::Bitmap drawSliderMaximumTrack(int scale = 1);  // "slider_right.png": likewise
graphics::Bitmap drawSliderThumb(int scale = 1);  // "slider_new.png": 28 x 28

}  // namespace imagegen
