/*
 * Computes a scroll offset from run-loop time, either as a cubic ease-out glide between two points
 * or as an exponential deceleration whose duration is fixed when it is built.
 */
#include "platform/ui/ScrollMotion.h"

#include <algorithm>
#include <cmath>

namespace ui {

ScrollMotion ScrollMotion::glide(graphics::Point from, graphics::Point to, double start, double duration) {
  ScrollMotion m;
  m.kind_ = Kind::glide;
  m.from_ = from;
  m.to_ = to;
  m.start_ = start;
  m.duration_ = std::max(duration, 0.0);
  return m;
}

ScrollMotion ScrollMotion::decelerate(graphics::Point from, graphics::Point velocity, double start, double rate) {
  ScrollMotion m;
  m.kind_ = Kind::decelerate;
  m.from_ = from;
  m.velocity_ = velocity;
  m.start_ = start;
  // Converts the per-millisecond keep factor to a per-second log; 0.998 gives about -2.0. The
  // clamp keeps it strictly negative, so the divisions below never divide by zero.
  m.logRate_ = 1000 * std::log(std::clamp(rate, 0.5, 0.9999));
  m.duration_ = m.decelerationTime();
  return m;
}

// v(t) = v0 * e^(k t) falls to kRestSpeed at t = ln(kRestSpeed / |v0|) / k.
double ScrollMotion::decelerationTime() const {
  const double speed = std::hypot(velocity_.x, velocity_.y);
  if (speed <= kRestSpeed) return 0;
  return std::log(kRestSpeed / speed) / logRate_;
}

graphics::Point ScrollMotion::offsetAt(double time) const {
  // Clamping makes times before the start give from_, and times after the end give the resting
  // point.
  const double t = std::clamp(time - start_, 0.0, duration_);
  if (kind_ == Kind::glide) {
    if (duration_ <= 0) return to_;
    const double p = 1 - std::pow(1 - t / duration_, 3);  // ease out
    return {from_.x + (to_.x - from_.x) * p, from_.y + (to_.y - from_.y) * p};
  }
  // x(t) = x0 + v0 (e^(k t) - 1) / k
  const double travel = (std::exp(logRate_ * t) - 1) / logRate_;
  return {from_.x + velocity_.x * travel, from_.y + velocity_.y * travel};
}

bool ScrollMotion::isFinishedAt(double time) const { return time - start_ >= duration_; }

graphics::Point ScrollMotion::destination() const { return offsetAt(start_ + duration_); }

}  // namespace ui
