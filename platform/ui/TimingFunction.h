#pragma once

namespace ui {

// The pace of an animation: a cubic Bézier from (0, 0) to (1, 1) through two
// control points, mapping the fraction of time gone to the fraction of the
// change shown.
class TimingFunction {
 public:
  constexpr TimingFunction() = default;
  constexpr TimingFunction(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

  // The platform's named functions.
  static constexpr TimingFunction linear() { return {0, 0, 1, 1}; }
  static constexpr TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
  static constexpr TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
  static constexpr TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
  // What layer animations use when no function is named.
  static constexpr TimingFunction defaultFunction() { return {0.25, 0.1, 0.25, 1}; }

  // The shown fraction at time fraction t, which is clamped to 0..1.
  double valueAt(double t) const;

  friend constexpr bool operator==(const TimingFunction&, const TimingFunction&) = default;

 private:
  double solveCurveX(double x) const;

  double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
};

}  // namespace ui
