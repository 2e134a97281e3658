/*
 * Interpolates the values a view animation moves between and stores the in-between values as
 * presentation overrides. Numbers, points, rects, colours and 3D matrices blend component by
 * component. Affine transforms are split into translation, scale, shear and angle, so a rotation
 * turns instead of shrinking through the middle. Fills blend only when both ends are colours.
 * modelValue reads a property's current value from the view, and setPresented and clearPresented
 * write or drop that property's override, using the variant alternative that matches the property.
 */
#include "platform/ui/AnimatedValue.h"

#include <cmath>

#include "platform/ui/View.h"

namespace ui::animation {
namespace {

using graphics::AffineTransform;
using graphics::Color;
using graphics::Point;
using graphics::Rect;
using graphics::Transform3D;

double lerp(double a, double b, double f) { return a + (b - a) * f; }

Point lerp(Point a, Point b, double f) { return {lerp(a.x, b.x, f), lerp(a.y, b.y, f)}; }

Color lerp(const Color& a, const Color& b, double f) {
  return {lerp(a.red, b.red, f), lerp(a.green, b.green, f), lerp(a.blue, b.blue, f), lerp(a.alpha, b.alpha, f)};
}

Transform3D lerp(const Transform3D& a, const Transform3D& b, double f) {
  return {lerp(a.m11, b.m11, f), lerp(a.m12, b.m12, f), lerp(a.m13, b.m13, f), lerp(a.m14, b.m14, f),
          lerp(a.m21, b.m21, f), lerp(a.m22, b.m22, f), lerp(a.m23, b.m23, f), lerp(a.m24, b.m24, f),
          lerp(a.m31, b.m31, f), lerp(a.m32, b.m32, f), lerp(a.m33, b.m33, f), lerp(a.m34, b.m34, f),
          lerp(a.m41, b.m41, f), lerp(a.m42, b.m42, f), lerp(a.m43, b.m43, f), lerp(a.m44, b.m44, f)};
}

// An affine transform as translation, then (applied first) scale, skew and rotation:
// [a c; b d] = R(angle) * [1 shear; 0 1] * diag(sx, sy).
struct Decomposed {
  double tx = 0, ty = 0, sx = 1, sy = 1, shear = 0, angle = 0;
};

bool decompose(const AffineTransform& t, Decomposed& out) {
  double a = t.a, b = t.b, c = t.c, d = t.d;
  // sx is the length of the first column. Normalising that column and subtracting its projection
  // from the second column leaves shear and sy. Scale (2, 3) with no rotation gives a=2, c=0, d=3,
  // which yields sx=2, shear=0, sy=3 and angle 0.
  double sx = std::hypot(a, b);
  // A column of near-zero length has no direction, so decomposition fails and the caller blends
  // the raw entries instead.
  if (sx < 1e-12) return false;
  a /= sx, b /= sx;
  double shear = a * c + b * d;
  c -= a * shear, d -= b * shear;
  const double sy = std::hypot(c, d);
  if (sy < 1e-12) return false;
  shear /= sy;
  // A negative determinant marks a reflection, which a rotation and positive scales cannot
  // represent.
  if (t.a * t.d - t.b * t.c < 0) {
    // A mirror image: carried by a negative x scale.
    a = -a, b = -b, sx = -sx, shear = -shear;
  }
  // A 90° turn (a=0, b=1, c=-1, d=0) gives sx=1, shear=0, sy=1, determinant 1 and angle atan2(1,
  // 0) = π/2.
  out = {t.tx, t.ty, sx, sy, shear, std::atan2(b, a)};
  return true;
}

AffineTransform recompose(const Decomposed& p) {
  const double cs = std::cos(p.angle), sn = std::sin(p.angle);
  // The inverse of decompose: for angle π/2 with unit scales and no shear it returns a=0, b=1,
  // c=-1, d=0 again.
  return {cs * p.sx, sn * p.sx, p.sy * (cs * p.shear - sn), p.sy * (sn * p.shear + cs), p.tx, p.ty};
}

}  // namespace

AffineTransform interpolate(const AffineTransform& from, const AffineTransform& to, double f) {
  Decomposed a, b;
  if (!decompose(from, a) || !decompose(to, b)) {
    // A transform that flattens to a line (scale 0) has no angle to turn by.
    return {lerp(from.a, to.a, f), lerp(from.b, to.b, f),   lerp(from.c, to.c, f),
            lerp(from.d, to.d, f), lerp(from.tx, to.tx, f), lerp(from.ty, to.ty, f)};
  }
  // Turn the short way round, as a turn by more than half is not told apart
  // from a turn the other way in a matrix.
  constexpr double kTurn = 2 * M_PI;
  // From -170° to 170° the gap is 340°, so -170° becomes 190° and the animation turns 20° instead
  // of 340°.
  if (std::fabs(b.angle - a.angle) > M_PI) {
    (a.angle < b.angle ? a.angle : b.angle) += kTurn;
  }
  return recompose({lerp(a.tx, b.tx, f), lerp(a.ty, b.ty, f), lerp(a.sx, b.sx, f), lerp(a.sy, b.sy, f),
                    lerp(a.shear, b.shear, f), lerp(a.angle, b.angle, f)});
}

AnimatedValue modelValue(const View& view, AnimatableProperty property) {
  switch (property) {
    case AnimatableProperty::center: return view.center();
    case AnimatableProperty::bounds: return view.bounds();
    case AnimatableProperty::transform: return view.transform();
    case AnimatableProperty::alpha: return view.alpha();
    case AnimatableProperty::backgroundColor: return view.backgroundColor();
    case AnimatableProperty::transform3D: return view.layer().transform3D();
  }
  // Reached only for a value outside the enum's cases; it yields a plain number.
  return 0.0;
}

bool canInterpolate(const AnimatedValue& from, const AnimatedValue& to) {
  if (from.index() != to.index()) return false;
  // Gradient or other non-colour fills are not blended, so interpolate jumps between them.
  if (const auto* fill = std::get_if<graphics::Fill>(&from)) return fill->isColor() && std::get<graphics::Fill>(to).isColor();
  return true;
}

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double f) {
  // Mismatched ends do not blend: the start value holds until f reaches 1, so at f = 0.99 it is
  // still from.
  if (!canInterpolate(from, to)) return f < 1 ? from : to;
  return std::visit(
      [&](const auto& a) -> AnimatedValue {
        using T = std::decay_t<decltype(a)>;
        const T& b = std::get<T>(to);
        if constexpr (std::is_same_v<T, Rect>) {
          return Rect{lerp(a.origin, b.origin, f), {lerp(a.size.width, b.size.width, f), lerp(a.size.height, b.size.height, f)}};
        } else if constexpr (std::is_same_v<T, graphics::Fill>) {
          // Blends channel by channel, alpha included, on the stored components.
          return graphics::Fill(lerp(a.color(), b.color(), f));
        } else if constexpr (std::is_same_v<T, AffineTransform>) {
          return interpolate(a, b, f);
        } else {
          return lerp(a, b, f);
        }
      },
      from);
}

void setPresented(PresentationOverrides& o, AnimatableProperty property, const AnimatedValue& value) {
  switch (property) {
    // std::get throws bad_variant_access if the value's alternative does not match the property.
    case AnimatableProperty::center: o.center = std::get<Point>(value); break;
    case AnimatableProperty::bounds: o.bounds = std::get<Rect>(value); break;
    case AnimatableProperty::transform: o.transform = std::get<AffineTransform>(value); break;
    case AnimatableProperty::alpha: o.alpha = std::get<double>(value); break;
    case AnimatableProperty::backgroundColor: o.backgroundColor = std::get<graphics::Fill>(value); break;
    case AnimatableProperty::transform3D: o.transform3D = std::get<Transform3D>(value); break;
  }
}

void clearPresented(PresentationOverrides& o, AnimatableProperty property) {
  switch (property) {
    // With the override gone, the view shows its model value again.
    case AnimatableProperty::center: o.center.reset(); break;
    case AnimatableProperty::bounds: o.bounds.reset(); break;
    case AnimatableProperty::transform: o.transform.reset(); break;
    case AnimatableProperty::alpha: o.alpha.reset(); break;
    case AnimatableProperty::backgroundColor: o.backgroundColor.reset(); break;
    case AnimatableProperty::transform3D: o.transform3D.reset(); break;
  }
}

}  // namespace ui::animation
