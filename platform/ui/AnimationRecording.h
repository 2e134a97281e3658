#pragma once
#include "platform/ui/Layer.h"

namespace ui {
class View;
}

namespace ui::animation {

// Called by the view and its layer before an animatable model value changes:
// inside an animation block, the block takes note of the value presented
// until now, to animate from it. Outside any block it does nothing.
void willChange(View& view, AnimatableProperty property);

}  // namespace ui::animation
