#pragma once
#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The catalogue's lists and buttons; scale 1 or 2.
graphics::Bitmap drawAlternateRowBackground(int scale = 1);  // "cellbg.png", 64 x 64 tile
// Row buttons under dark titles, stretched from the middle: "readbtn_bg.png"
// (green) and "downloadbtn_bg.png" (amber), 41 x 29.
graphics::Bitmap drawReadButtonBackground(int scale = 1);
graphics::Bitmap drawDownloadButtonBackground(int scale = 1);
graphics::Bitmap drawTagButtonBackground(int scale = 1);  // "tagbtn_bg.png", 31 x 29
graphics::Bitmap drawCoverPlaceholder(int scale = 1);  // "placeholder.jpg", 120 x 160
graphics::Bitmap drawAddCategoryIcon(int scale = 1);  // "addcat.png", 24 x 24

}  // namespace imagegen
