#pragma once
#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The reader's bars and slider, in points at scale 1 or 2.
graphics::Bitmap drawToolbarBackground(int scale = 1);  // "toolbarbackground.png": a 64 x 44 tile
graphics::Bitmap drawNightToolbarBackground(int scale = 1);  // "bg_night.png": the night style's toolbar tile
graphics::Bitmap drawSliderMinimumTrack(int scale = 1);  // "slider_left.png": 21 x 9, stretched with a left cap of 10
graphics::Bitmap drawSliderMaximumTrack(int scale = 1);  // "slider_right.png": likewise
graphics::Bitmap drawSliderThumb(int scale = 1);  // "slider_new.png": 28 x 28

// The chapter list's buttons: "bookmarklistbtn_bg.png", 21 x 31, stretched
// from its middle (caps of half its width and height) under dark grey titles.
graphics::Bitmap drawListButtonBackground(int scale = 1);
// The chapter list's separators, a pattern: "dottedbg.png", 4 x 1, two points on, two off.
graphics::Bitmap drawDottedSeparator(int scale = 1);

}  // namespace imagegen
