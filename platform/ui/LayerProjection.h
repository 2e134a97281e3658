#pragma once
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Layer.h"

namespace ui {

class View;

namespace compositor {

struct ProjectedPlacement {
  // False when a corner lies behind the viewer: nothing is drawn then.
  bool visible = true;
  // From the view's top-left space to its superview's bounds space.
  graphics::AffineTransform placement;
};

// The placement of a view under its layer's 3D transform and its
// superview's sublayer transform, or nothing when neither is set and the
// 2D placement holds. A perspective is approximated per layer by the affine
// map that takes the rectangle's top-left, top-right and bottom-left corners
// where the projection takes them: exact for layers facing the viewer.
std::optional<ProjectedPlacement> projectedPlacement(const View& view, const LayerState& state);

}  // namespace compositor
}  // namespace ui
