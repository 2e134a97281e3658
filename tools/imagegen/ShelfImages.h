#pragma once
#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The shelf's grid; scale 1 or 2.
// "bookshelf04.png": the back wall of the shelf, a 128 x 128 wood tile of two
// upright boards. The shelves themselves come with each tile (below), so they
// line up with the books whatever the grid's row height.
graphics::Bitmap drawShelfWall(int scale = 1);
// "bookshadow02.png", 105 x 24: the plank a book stands on, with its shadow.
graphics::Bitmap drawShelfPlank(int scale = 1);
graphics::Bitmap drawLastReadMark(int scale = 1);  // "last_read.png", 20 x 30 ribbon
graphics::Bitmap drawSelectionMark(bool selected, int scale = 1);  // "book_select(ed).png", 24 x 24
graphics::Bitmap drawTitleArrow(int scale = 1);  // "arrowtitle.png", 16 x 16

}  // namespace imagegen
