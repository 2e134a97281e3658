#include "platform/ui/TimingFunction.h"

#include <cmath>

namespace ui {
namespace {

// One coordinate of the Bézier with end points 0 and 1: 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3.
double bezier(double t, double p1, double p2) {
  const double c = 3 * p1, b = 3 * (p2 - p1) - c, a = 1 - c - b;
  return ((a * t + b) * t + c) * t;
}

double bezierSlope(double t, double p1, double p2) {
  const double c = 3 * p1, b = 3 * (p2 - p1) - c, a = 1 - c - b;
  return (3 * a * t + 2 * b) * t + c;
}

constexpr double kPrecision = 1e-7;

}  // namespace

// Newton's method from a good start, with bisection where the slope is flat;
// x(t) rises monotonically on 0..1 as the control points' x lie in 0..1.
double TimingFunction::solveCurveX(double x) const {
  double t = x;
  for (int i = 0; i < 8; ++i) {
    const double error = bezier(t, x1_, x2_) - x;
    if (std::fabs(error) < kPrecision) return t;
    const double slope = bezierSlope(t, x1_, x2_);
    if (std::fabs(slope) < 1e-6) break;
    t -= error / slope;
  }
  double low = 0, high = 1;
  t = x;
  while (high - low > kPrecision) {
    const double value = bezier(t, x1_, x2_);
    if (std::fabs(value - x) < kPrecision) return t;
    (value < x ? low : high) = t;
    t = (low + high) / 2;
  }
  return t;
}

double TimingFunction::valueAt(double t) const {
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  if (x1_ == y1_ && x2_ == y2_) return t;  // a straight line
  return bezier(solveCurveX(t), y1_, y2_);
}

}  // namespace ui
