#pragma once
#include "platform/graphics/Geometry.h"

namespace ui {

// Where a scroll view's content offset goes once the finger has left it, as
// a function of the run loop's time: either a glide to a fixed offset (page
// snap, spring back, animated scrolling) or a free deceleration.
class ScrollMotion {
 public:
  // Eases out from `from` to `to` over `duration` seconds (0 arrives at once).
  static ScrollMotion glide(graphics::Point from, graphics::Point to, double start, double duration);
  // Loses speed by the factor `rate` every millisecond.
  static ScrollMotion decelerate(graphics::Point from, graphics::Point velocity, double start, double rate);

  graphics::Point offsetAt(double time) const;
  bool isFinishedAt(double time) const;
  // Where it stops.
  graphics::Point destination() const;
  bool isDeceleration() const { return kind_ == Kind::decelerate; }

  // Below this speed (points per second) a deceleration has stopped.
  static constexpr double kRestSpeed = 5;

 private:
  enum class Kind { glide, decelerate };
  ScrollMotion() = default;
  double decelerationTime() const;

  Kind kind_ = Kind::glide;
  graphics::Point from_, to_, velocity_;
  double start_ = 0;
  double duration_ = 0;
  double logRate_ = 0;  // natural log of the per-second decay factor (negative)
};

}  // namespace ui
