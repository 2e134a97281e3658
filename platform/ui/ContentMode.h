#pragma once
#include "platform/graphics/Geometry.h"

namespace ui {

// How a view's content (its drawn backing, an image) is laid into its bounds
// when the two differ in size. The numbers are the platform's own, since
// interface files and callers give them as integers.
enum class ContentMode : int {
  scaleToFill = 0,
  scaleAspectFit = 1,
  scaleAspectFill = 2,
  redraw = 3,  // laid as scaleToFill, and a change of size marks the view for display
  center = 4,
  top = 5,
  bottom = 6,
  left = 7,
  right = 8,
  topLeft = 9,
  topRight = 10,
  bottomLeft = 11,
  bottomRight = 12,
};

// The rectangle, in the coordinates of `bounds`, where content of the given
// size is drawn under `mode`. Empty content gives an empty rectangle.
graphics::Rect placeContent(ContentMode mode, graphics::Size content, const graphics::Rect& bounds);

}  // namespace ui
