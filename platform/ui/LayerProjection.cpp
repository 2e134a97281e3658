/*
 * Builds one matrix that takes a view's top-left space into its superview's bounds space, from the
 * view's bounds, 2D transform, presented 3D transform and centre and from the superview's sublayer
 * transform. An affine result is returned as is; a perspective one is reduced to an affine map
 * through three projected corners.
 */
#include "platform/ui/LayerProjection.h"

#include <algorithm>

#include "platform/ui/View.h"

namespace ui::compositor {

using graphics::Transform3D;

std::optional<ProjectedPlacement> projectedPlacement(const View& view, const LayerState& state) {
  const Transform3D own = view.layer().presentedTransform3D();
  const View* parent = view.superview();
  const Transform3D sublayer = parent ? parent->layer().sublayerTransform() : Transform3D{};
  if (own.isIdentity() && sublayer.isIdentity()) return std::nullopt;

  const double width = state.bounds.width(), height = state.bounds.height();
  // Applied in order: the bounds' centre moved to the origin, the 2D then the 3D transform, then a
  // move out to the centre. With identity transforms, bounds 100×50 and centre (200, 100), the
  // point (0, 0) lands at (150, 75).
  Transform3D toParent = Transform3D::translation(-width / 2, -height / 2, 0)
                             .concat(Transform3D::fromAffine(state.transform))
                             .concat(own)
                             .concat(Transform3D::translation(state.center.x, state.center.y, 0));
  if (!sublayer.isIdentity()) {
    // The sublayer transform works about the centre of the superview's bounds.
    const graphics::Point pivot = parent->presentationState().bounds.center();
    toParent = toParent.concat(Transform3D::translation(-pivot.x, -pivot.y, 0))
                   .concat(sublayer)
                   .concat(Transform3D::translation(pivot.x, pivot.y, 0));
  }
  if (toParent.isAffine()) return ProjectedPlacement{true, toParent.affine()};

  // A layer without area still places its subviews: measure over a unit.
  const double w = std::max(width, 1.0), h = std::max(height, 1.0);
  const graphics::HomogeneousPoint corners[] = {toParent.apply(0, 0), toParent.apply(w, 0), toParent.apply(0, h),
                                                toParent.apply(w, h)};
  for (const auto& corner : corners) {
    // One corner behind the viewer hides the whole view.
    if (corner.isBehindViewer()) return ProjectedPlacement{false, {}};
  }
  const graphics::Point origin = corners[0].projected(), right = corners[1].projected(), down = corners[2].projected();
  // The columns are the projected steps of one unit along x and along y; dividing by w and h
  // spreads the corner differences over the rectangle.
  return ProjectedPlacement{true,
                            {(right.x - origin.x) / w, (right.y - origin.y) / w, (down.x - origin.x) / h,
                             (down.y - origin.y) / h, origin.x, origin.y}};
}

}  // namespace ui::compositor
