#pragma once
#include <variant>

#include "platform/graphics/Fill.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Transform3D.h"
#include "platform/ui/Layer.h"

namespace ui {

class View;

// The value of one animatable property, of the type the property has.
using AnimatedValue =
    std::variant<double, graphics::Point, graphics::Rect, graphics::AffineTransform, graphics::Fill, graphics::Transform3D>;

namespace animation {

// The view's model value of the property.
AnimatedValue modelValue(const View& view, AnimatableProperty property);

// Whether the values can be shown in between: a pattern background cannot.
bool canInterpolate(const AnimatedValue& from, const AnimatedValue& to);

// The value a fraction of the way from `from` to `to`. Affine transforms are
// taken apart into translation, rotation, scale and skew so that a turn
// stays a turn; 3D transforms and colours go component by component.
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double fraction);
graphics::AffineTransform interpolate(const graphics::AffineTransform& from, const graphics::AffineTransform& to,
                                      double fraction);

void setPresented(PresentationOverrides& overrides, AnimatableProperty property, const AnimatedValue& value);
void clearPresented(PresentationOverrides& overrides, AnimatableProperty property);

}  // namespace animation
}  // namespace ui
