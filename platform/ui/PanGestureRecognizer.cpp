/*
 * Adds up the mean movement of the fingers as a window-coordinate translation and keeps timed
 * samples of it for the velocity. The gesture stays possible until enough fingers have moved past
 * kHysteresis, then begins and changes with each move; it ends when the last finger lifts or too
 * few remain, and fails if it never began. Results are turned into a view's coordinates as
 * vectors.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace ui {
namespace {

// A vector (not a point) from window coordinates into `view`'s: scroll
// offsets and positions cancel out, scale and rotation stay.
graphics::Point vectorFromWindow(graphics::Point v, const View* view) {
  if (!view) return v;
  // A view whose origin sits at window (50,0): (10,0) becomes (-40,0), the origin becomes (-50,0),
  // and their difference (10,0) is the vector.
  return view->convertPointFromView(v, nullptr) - view->convertPointFromView({0, 0}, nullptr);
}

graphics::Point vectorToWindow(graphics::Point v, const View* view) {
  if (!view) return v;
  return view->convertPointToView(v, nullptr) - view->convertPointToView({0, 0}, nullptr);
}

}  // namespace

graphics::Point PanGestureRecognizer::translationInView(const View* view) const {
  return vectorFromWindow(translation_, view);
}

// Samples are dropped so the velocity does not count the jump to the new value.
void PanGestureRecognizer::setTranslation(graphics::Point translation, const View* view) {
  translation_ = vectorToWindow(translation, view);
  samples_.clear();
}

graphics::Point PanGestureRecognizer::velocityInView(const View* view) const {
  if (samples_.size() < 2) return {};
  const Sample& last = samples_.back();
  // The oldest sample inside the window, or else the one just before the last.
  const Sample* first = &samples_[samples_.size() - 2];
  for (const Sample& s : samples_) {
    if (s.time >= last.time - kVelocityWindow && &s != &last) {
      first = &s;
      break;
    }
  }
  const double dt = last.time - first->time;
  // Two samples with the same time give zero, not a division by zero.
  if (dt <= 0) return {};
  const graphics::Point d = last.translation - first->translation;
  return vectorFromWindow({d.x / dt, d.y / dt}, view);
}

// Samples older than twice the window are dropped, but two always remain for the fallback in
// velocityInView.
void PanGestureRecognizer::record(double time) {
  samples_.push_back({time, translation_});
  while (samples_.size() > 2 && samples_.front().time < time - 2 * kVelocityWindow) samples_.pop_front();
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  // Too many fingers fail the gesture only before it begins; extra fingers later do not end it.
  if (touchesDown() > maximumTouches_ && state() == GestureState::possible) setState(GestureState::failed);
  record(event.timestamp());
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
  // The fingers' mean movement: a finger added or lifted does not jolt it.
  graphics::Point sum;
  // The summed movement is divided by every finger down, not just those that moved: one of two
  // fingers moving 10 points moves the pan 5.
  for (const auto& touch : touches) sum = sum + (touch->locationInWindow() - touch->previousLocationInView(nullptr));
  const double n = static_cast<double>(touchesDown() > 0 ? touchesDown() : 1);
  const graphics::Point delta{sum.x / n, sum.y / n};
  translation_ = translation_ + delta;
  // setTranslation does not reset travelled_, so the hysteresis always counts from touch-down.
  travelled_ = travelled_ + delta;
  record(event.timestamp());
  if (state() == GestureState::possible) {
    // Begins only with at least the minimum fingers down and a distance strictly above
    // kHysteresis.
    if (touchesDown() >= minimumTouches_ && std::hypot(travelled_.x, travelled_.y) > kHysteresis) {
      setState(GestureState::began);
    }
  } else {
    // Every move after the gesture begins reports changed, even with no change in translation.
    setState(GestureState::changed);
  }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  // The lift may land apart from the last move.
  graphics::Point sum;
  for (const auto& touch : touches) sum = sum + (touch->locationInWindow() - touch->previousLocationInView(nullptr));
  // The lifted fingers join those still down in n: two down, one lifts, n is 2.
  const double n = static_cast<double>(touchesDown() + touches.size());
  translation_ = translation_ + graphics::Point{sum.x / n, sum.y / n};
  record(event.timestamp());
  // With fingers left, an active pan ends once fewer than the minimum remain; a possible one keeps
  // waiting.
  if (touchesDown() > 0) {
    if (state() != GestureState::possible && touchesDown() < minimumTouches_) setState(GestureState::ended);
    return;
  }
  setState(state() == GestureState::possible ? GestureState::failed : GestureState::ended);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  setState(state() == GestureState::possible ? GestureState::failed : GestureState::cancelled);
}

// The finger-count settings stay; only the movement and samples are cleared.
void PanGestureRecognizer::reset() {
  translation_ = {};
  travelled_ = {};
  samples_.clear();
}

}  // namespace ui
