#pragma once
#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The catalogue's and shelf's bars, in the toolbar's warm brown; scale 1 or 2.
graphics::Bitmap drawNavigationBarBackground(int scale = 1);  // "navbg06.png", 64 x 44 tile
graphics::Bitmap drawTabBarBackground(int scale = 1);  // "tabbar_bg.png", 64 x 49 tile
graphics::Bitmap drawTabSelectionIndicator(int scale = 1);  // "tabar_bgselected.png", 64 x 49
// "buttonbgxxx.png", 60 x 30: the bar buttons, plain or stretched from the middle.
graphics::Bitmap drawBarButtonBackground(int scale = 1);
// "navbackbgxxx.png", 50 x 30: the back button of older systems, pointed on the left.
graphics::Bitmap drawBackButtonBackground(int scale = 1);

}  // namespace imagegen
