/*
 * Implements the recognizer's state machine and touch queries. setState checks each change against
 * allowedTransition and lets the delegate and the window's GestureDispatch veto leaving possible.
 * It then stores the new state, tells the dispatch, sends actions and asks the dispatch to reset
 * if done. A recognizer whose view is not in a window has no dispatch and skips those checks and
 * notices.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/GestureDispatch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

bool isRecognizing(GestureState state) { return state == GestureState::began || state == GestureState::changed; }

// Finished states (ended, cancelled, failed) allow nothing; only GestureDispatch::resetIfDone
// takes a recognizer back to possible.
bool allowedTransition(GestureState from, GestureState to) {
  switch (from) {
    case GestureState::possible:
      return to == GestureState::began || to == GestureState::ended || to == GestureState::failed;
    case GestureState::began:
    case GestureState::changed:
      return to == GestureState::changed || to == GestureState::ended || to == GestureState::cancelled;
    default:
      return false;
  }
}

GestureDispatch* dispatchOf(const View* view) {
  Window* window = view ? view->window() : nullptr;
  return window ? &window->gestureDispatch() : nullptr;
}

}  // namespace

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  if (!enabled) {
    // Disabling cancels a running gesture and fails one that follows touches without having
    // recognised; one with no touches just stops.
    if (isRecognizing(state_)) setState(GestureState::cancelled);
    else if (state_ == GestureState::possible && !touches_.empty()) setState(GestureState::failed);
  }
  enabled_ = enabled;
}

void GestureRecognizer::setState(GestureState next) {
  const GestureState previous = state_;
  if (!allowedTransition(previous, next)) return;
  GestureDispatch* dispatch = dispatchOf(view_);
  // Failing needs no permission; any other exit from possible must pass the enabled flag, the
  // delegate and the dispatch.
  if (previous == GestureState::possible && next != GestureState::failed) {
    auto delegate = delegate_.lock();
    const bool allowed = enabled_ && (!delegate || delegate->gestureRecognizerShouldBegin(*this)) &&
                         (!dispatch || dispatch->mayRecognize(*this));
    if (!allowed) next = GestureState::failed;
  }
  // An action may drop the last owner (the view) of this recognizer.
  const auto keepAlive = weak_from_this().lock();
  // Stored before notifying, so the dispatch and the actions read the new state.
  state_ = next;
  if (dispatch) dispatch->recognizerDidChangeState(*this, previous);
  if (next != GestureState::failed) sendActions();
  if (dispatch) dispatch->resetIfDone(*this);
}

void GestureRecognizer::sendActions() {
  // Copies, so an action that adds targets or replaces onAction does not disturb this call.
  const auto targets = targets_;
  const auto action = onAction;
  for (const auto& target : targets) target(*this);
  if (action) action(*this);
}

std::size_t GestureRecognizer::touchesDown() const {
  std::size_t down = 0;
  for (const auto& touch : touches_) {
    if (touch->phase() != TouchPhase::ended && touch->phase() != TouchPhase::cancelled) ++down;
  }
  return down;
}

graphics::Point GestureRecognizer::locationInView(const View* view) const {
  if (touches_.empty()) return {};
  graphics::Point sum;
  for (const auto& touch : touches_) sum = sum + touch->locationInView(view);
  const double n = static_cast<double>(touches_.size());
  // E.g. touches at (0,0) and (10,20) give (5,10); with no touches the result is a default Point.
  return {sum.x / n, sum.y / n};
}

graphics::Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
  if (index >= touches_.size()) return {};
  return touches_[index]->locationInView(view);
}

}  // namespace ui
