/*
 * Recognises a swipe by measuring how far the touches' centroid has moved from where it stood when
 * the last finger came down. The stroke fails on too many fingers, on taking too long or leaning
 * too far off its axis, or on going in a direction the mask does not allow. It is recognised on
 * the first move that passes every check.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

graphics::Point SwipeGestureRecognizer::centroid() const { return locationInView(nullptr); }

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  if (static_cast<int>(touchesDown()) > touchesRequired_) return setState(GestureState::failed);
  // Time and place count from the moment the last finger came down.
  startTime_ = event.timestamp();
  start_ = centroid();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (event.timestamp() - startTime_ > kMaximumDuration) return setState(GestureState::failed);
  // Moves made before all required fingers are down, or after some have lifted, neither fail nor
  // recognise.
  if (static_cast<int>(touchesDown()) != touchesRequired_) return;
  const graphics::Point d = centroid() - start_;
  // Distance is measured along the dominant axis; e.g. a move of (60, 20) is horizontal, 60 along
  // and 20 across, within the 0.5 slant, so it is recognised if right is in the mask.
  const double along = std::max(std::abs(d.x), std::abs(d.y));
  if (along < kMinimumDistance) return;
  const bool horizontal = std::abs(d.x) >= std::abs(d.y);
  const double across = horizontal ? std::abs(d.y) : std::abs(d.x);
  if (across > along * kMaximumSlant) return setState(GestureState::failed);
  const unsigned way = horizontal ? (d.x > 0 ? right : left) : (d.y > 0 ? down : up);
  setState((direction_ & way) ? GestureState::recognized : GestureState::failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  touchesMoved(touches, event);
  // A stroke still too short when the last finger lifts fails instead of staying possible.
  if (state() == GestureState::possible && touchesDown() == 0) setState(GestureState::failed);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) { setState(GestureState::failed); }

void SwipeGestureRecognizer::reset() {
  startTime_ = 0;
  start_ = {};
}

}  // namespace ui
