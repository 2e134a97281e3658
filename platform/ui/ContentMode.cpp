/*
 * Works out where a view's content lands inside its bounds for each content mode. Scaling modes
 * derive one factor from the size ratios, and every other mode keeps the content's size and aligns
 * it to an edge, a corner or the middle.
 */
#include "platform/ui/ContentMode.h"

#include <algorithm>

namespace ui {

using graphics::Rect;
using graphics::Size;

Rect placeContent(ContentMode mode, Size content, const Rect& bounds) {
  if (content.isEmpty()) return {};
  const double w = content.width, h = content.height;
  const double left = bounds.minX(), top = bounds.minY();
  // Edge origins for unscaled content. Content wider than the bounds gets a right origin left of
  // minX, so it overhangs on both sides rather than being clipped here.
  const double right = bounds.maxX() - w, bottom = bounds.maxY() - h;
  const double midX = bounds.midX() - w / 2, midY = bounds.midY() - h / 2;
  switch (mode) {
    case ContentMode::scaleToFill:
    case ContentMode::redraw:
      return bounds;
    case ContentMode::scaleAspectFit:
    case ContentMode::scaleAspectFill: {
      // Example: 100x50 content in 200x200 bounds gives sx=2 and sy=4. Fit takes 2 and yields
      // 200x100 at y=50. Fill takes 4 and yields 400x200 at x=-100.
      const double sx = bounds.width() / w, sy = bounds.height() / h;
      const double s = mode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      const Size scaled{w * s, h * s};
      return {bounds.midX() - scaled.width / 2, bounds.midY() - scaled.height / 2, scaled.width, scaled.height};
    }
    case ContentMode::center: return {midX, midY, w, h};
    case ContentMode::top: return {midX, top, w, h};
    case ContentMode::bottom: return {midX, bottom, w, h};
    case ContentMode::left: return {left, midY, w, h};
    case ContentMode::right: return {right, midY, w, h};
    case ContentMode::topLeft: return {left, top, w, h};
    case ContentMode::topRight: return {right, top, w, h};
    case ContentMode::bottomLeft: return {left, bottom, w, h};
    case ContentMode::bottomRight: return {right, bottom, w, h};
  }
  // Reached only for an integer cast to ContentMode that names no enumerator; such a value is
  // treated as scaleToFill.
  return bounds;
}

}  // namespace ui
