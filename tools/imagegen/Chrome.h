#pragma once
#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The reader's bars and slider, all at scale 1.
graphics::Bitmap drawToolbarBackground();  // "toolbarbackground.png": a 64 x 44 tile
graphics::Bitmap drawNightToolbarBackground();  // "bg_night.png": the night style's toolbar tile
graphics::Bitmap drawSliderMinimumTrack();  // "slider_left.png": 21 x 9, stretched with a left cap of 10
graphics::Bitmap drawSliderMaximumTrack();  // "slider_right.png": likewise
graphics::Bitmap drawSliderThumb();  // "slider_new.png": 28 x 28

}  // namespace imagegen
