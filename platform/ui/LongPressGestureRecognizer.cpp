/*
 * Turns touches into a long press. Once exactly the required number of fingers are down, a
 * run-loop timer starts, and when it fires the gesture begins if the state is still possible and
 * the finger count still matches. Before it fires, lifting, cancelling or moving too far fails the
 * gesture; after it, moves report changed and lifting below the count ends it.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (state() != GestureState::possible) return;
  const int down = static_cast<int>(touchesDown());
  if (down > touchesRequired_) {
    stopTimer();
    return setState(GestureState::failed);
  }
  if (down < touchesRequired_) return;
  // The press counts from the moment enough fingers are down.
  start_ = locationInView(nullptr);
  stopTimer();
  // The timer holds only a weak pointer, so it keeps no recognizer alive and does nothing once the
  // recognizer is gone.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timer_ = foundation::RunLoop::main().runAfter(minimumPressDuration_, [weak] {
    if (auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock())) self->pressLasted();
  });
}

void LongPressGestureRecognizer::pressLasted() {
  timer_.reset();
  if (state() == GestureState::possible && static_cast<int>(touchesDown()) == touchesRequired_) {
    setState(GestureState::began);
  }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
  if (state() == GestureState::possible) {
    const graphics::Point d = locationInView(nullptr) - start_;
    // Movement counts only while the timer runs, and it is measured from where the finger count
    // was reached.
    if (timer_ && std::hypot(d.x, d.y) > allowableMovement_) {
      stopTimer();
      setState(GestureState::failed);
    }
    return;
  }
  setState(GestureState::changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == GestureState::possible) {
    stopTimer();
    setState(GestureState::failed);
  } else if (touchesDown() < static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureState::ended);
  }
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  stopTimer();
  setState(state() == GestureState::possible ? GestureState::failed : GestureState::cancelled);
}

void LongPressGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void LongPressGestureRecognizer::reset() {
  stopTimer();
  start_ = {};
}

}  // namespace ui
