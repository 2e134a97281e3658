#pragma once
#include <functional>

#include "platform/graphics/Geometry.h"
#include "platform/ui/LayerAnimation.h"

namespace graphics {
class Context;
}

namespace ui::compositor {

// Draws a layer under a running transition, in its top-left space: the old
// snapshot and the live content (drawn by `drawLive`) placed and blended as
// the transition's type and progress say, within the layer's rectangle.
void drawTransition(graphics::Context& context, const TransitionPresentation& transition, graphics::Size size,
                    const std::function<void()>& drawLive);

}  // namespace ui::compositor
