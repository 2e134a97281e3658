/*
 * Routes each touch event through gesture recognizers before views. dispatch fixes a touch's
 * recognizers at touch-down, feeds each live active recognizer the touches it follows, releases
 * touches held back for delaysTouchesBegan, then hands the event to the window's views. When the
 * outermost dispatch returns, finishEvent drops lifted touches and resets finished recognizers.
 * Recognizers report state changes back through recognizerDidChangeState, which fails excluded
 * peers and cancels or withholds touches from views. event_ tells the code whether an event is in
 * progress, and so whether a view gets a touch now or from that event's own delivery.
 */
#include "platform/ui/GestureDispatch.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

bool isRecognizing(GestureState state) { return state == GestureState::began || state == GestureState::changed; }

bool isOver(GestureState state) {
  return state == GestureState::ended || state == GestureState::cancelled || state == GestureState::failed;
}

bool isFinished(const Touch& touch) {
  return touch.phase() == TouchPhase::ended || touch.phase() == TouchPhase::cancelled;
}

bool seenBy(const Touch& touch, const GestureRecognizer& recognizer) {
  const auto& list = touch.gestureRecognizers();
  return std::any_of(list.begin(), list.end(), [&](const auto& weak) { return weak.lock().get() == &recognizer; });
}

bool follows(const TouchSet& touches, const Touch* touch) {
  return std::any_of(touches.begin(), touches.end(), [&](const auto& t) { return t.get() == touch; });
}

}  // namespace

void GestureDispatch::dispatch(const Event& event) {
  // Saved and restored so a dispatch nested inside a handler leaves the outer event in place; only
  // the outermost call reaches finishEvent.
  const Event* const outer = event_;
  event_ = &event;
  for (const auto& touch : event.allTouches()) {
    // Only at touch-down and only once per touch, so a recognizer added to a view later never sees
    // a touch already down.
    if (touch->phase() == TouchPhase::began && touch->recognizers_.empty()) collectRecognizers(touch);
  }
  // Strong copies keep each recognizer alive while its handlers run, and let handlers change
  // active_ without disturbing this loop.
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  for (const auto& weak : active_) {
    if (auto recognizer = weak.lock()) recognizers.push_back(std::move(recognizer));
  }
  for (const auto& recognizer : recognizers) {
    // A recognizer whose view let go of it gets nothing more.
    if (recognizer->view_) feed(*recognizer, event);
  }
  // Runs before the views' delivery so that a touch released here in its first event reaches the
  // views in that same delivery.
  releaseHeldTouches();
  window_.deliver(event);
  event_ = outer;
  if (!event_) finishEvent();
}

// Deepest view first, each view's recognizers in the order they were added.
void GestureDispatch::collectRecognizers(const std::shared_ptr<Touch>& touch) {
  Held held{touch, {}};
  for (View* view = touch->view(); view; view = view->superview()) {
    for (const auto& recognizer : view->gestureRecognizers()) {
      if (!recognizer->isEnabled()) continue;
      touch->recognizers_.push_back(recognizer);
      // Several touches share a view's recognizers; active_ lists each one once.
      const bool known = std::any_of(active_.begin(), active_.end(),
                                     [&](const auto& weak) { return weak.lock() == recognizer; });
      if (!known) active_.push_back(recognizer);
      if (recognizer->delaysTouchesBegan() && recognizer->state() == GestureState::possible) {
        // Records resets_ so that a later reset of the recognizer, which starts a new gesture,
        // stops it from holding this touch.
        held.waitsFor.push_back({recognizer, recognizer->resets_});
      }
    }
  }
  if (!held.waitsFor.empty()) {
    touch->heldFromView_ = true;
    held_.push_back(std::move(held));
  }
}

void GestureDispatch::feed(GestureRecognizer& recognizer, const Event& event) {
  TouchSet began, moved, ended, cancelled;
  for (const auto& touch : event.allTouches()) {
    if (!seenBy(*touch, recognizer)) continue;
    const bool followed = follows(recognizer.touches_, touch.get());
    switch (touch->phase()) {
      case TouchPhase::began:
        // A touch already followed is not reported as begun twice.
        if (!followed) {
          recognizer.touches_.push_back(touch);
          began.push_back(touch);
        }
        break;
      case TouchPhase::moved:
        if (followed) moved.push_back(touch);
        break;
      case TouchPhase::ended:
        if (followed) ended.push_back(touch);
        break;
      case TouchPhase::cancelled:
        if (followed) cancelled.push_back(touch);
        break;
      case TouchPhase::stationary:
        break;
    }
  }
  // A recognizer that is done keeps following its touches (so that it resets
  // only once they lift) but hears nothing more of them.
  auto live = [&] { return !isOver(recognizer.state_) && recognizer.view_; };
  // live is checked again before each handler because the previous handler may have ended the
  // gesture or detached the view.
  if (!began.empty() && live()) recognizer.touchesBegan(began, event);
  if (!moved.empty() && live()) recognizer.touchesMoved(moved, event);
  if (!ended.empty() && live()) recognizer.touchesEnded(ended, event);
  if (!cancelled.empty() && live()) recognizer.touchesCancelled(cancelled, event);
}

std::vector<std::shared_ptr<GestureRecognizer>> GestureDispatch::peersOf(GestureRecognizer& recognizer) {
  std::vector<std::shared_ptr<GestureRecognizer>> peers;
  for (const auto& touch : recognizer.touches_) {
    for (const auto& weak : touch->recognizers_) {
      auto peer = weak.lock();
      // A peer must still follow that same touch; one that dropped it at the end of an earlier
      // event no longer competes.
      if (!peer || peer.get() == &recognizer || !peer->view_ || !follows(peer->touches_, touch.get())) continue;
      if (std::find(peers.begin(), peers.end(), peer) == peers.end()) peers.push_back(std::move(peer));
    }
  }
  return peers;
}

bool GestureDispatch::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
  auto da = a.delegate_.lock();
  // Either delegate saying yes is enough; a's delegate is asked first with (a, b), then b's with
  // (b, a).
  if (da && da->shouldRecognizeSimultaneously(a, b)) return true;
  auto db = b.delegate_.lock();
  return db && db->shouldRecognizeSimultaneously(b, a);
}

// A gesture that has already taken the touches keeps them.
bool GestureDispatch::mayRecognize(GestureRecognizer& recognizer) {
  for (const auto& peer : peersOf(recognizer)) {
    // ended counts because a discrete gesture that recognised stays ended until its touches lift.
    const bool holdsTouches = isRecognizing(peer->state_) || peer->state_ == GestureState::ended;
    if (holdsTouches && !simultaneous(recognizer, *peer)) return false;
  }
  return true;
}

void GestureDispatch::recognizerDidChangeState(GestureRecognizer& recognizer, GestureState previous) {
  const GestureState now = recognizer.state_;
  // Only leaving possible for began or ended is a recognition; later changes to changed or
  // cancelled exclude nobody again.
  if (previous == GestureState::possible && (now == GestureState::began || now == GestureState::ended)) {
    failExcluded(recognizer);
    if (recognizer.cancelsTouchesInView_) takeTouchesFromViews(recognizer);
  }
  // Outside an event nothing else would release touches waiting on this recognizer; during an
  // event, dispatch and finishEvent do it.
  if (!event_ && (now == GestureState::failed || now == GestureState::began || now == GestureState::ended)) {
    releaseHeldTouches();
  }
}

void GestureDispatch::failExcluded(GestureRecognizer& winner) {
  for (const auto& peer : peersOf(winner)) {
    // Failing a peer re-enters recognizerDidChangeState for it with previous possible and now
    // failed, so that peer excludes nobody in turn.
    if (peer->state_ == GestureState::possible && !simultaneous(winner, *peer)) peer->setState(GestureState::failed);
  }
}

Event GestureDispatch::currentEvent() const {
  // Outside dispatch, an event is built from every touch the window tracks, stamped with the main
  // run loop's time.
  if (event_) return *event_;
  TouchSet all;
  for (const auto& [id, touch] : window_.touches_) all.push_back(touch);
  return Event(std::move(all), foundation::RunLoop::main().now());
}

void GestureDispatch::takeTouchesFromViews(GestureRecognizer& recognizer) {
  std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
  for (const auto& touch : recognizer.touches_) {
    // cancelledForView_ makes the cancellation happen once per touch, even when several
    // recognizers take it.
    if (touch->cancelledForView_) continue;
    touch->cancelledForView_ = true;
    if (touch->heldFromView_) {
      // The view never saw it: nothing to cancel.
      touch->heldFromView_ = false;
      forgetHeld(touch.get());
      continue;
    }
    // Taken in the event it began in: the views get it only after the recognizers.
    if (event_ && touch->phase() == TouchPhase::began) continue;
    auto view = touch->viewShared();
    if (!view) continue;
    // Grouping gives each view one touchesCancelled call with all of its taken touches.
    auto slot = std::find_if(byView.begin(), byView.end(), [&](const auto& e) { return e.first == view; });
    if (slot == byView.end()) byView.push_back({view, {touch}});
    else slot->second.push_back(touch);
  }
  if (byView.empty()) return;
  const Event event = currentEvent();
  for (auto& [view, touches] : byView) view->touchesCancelled(touches, event);
}

void GestureDispatch::forgetHeld(const Touch* touch) {
  held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Held& h) { return h.touch.get() == touch; }),
              held_.end());
}

// A touch stays held while a recognizer it waits for may still recognise the
// gesture it began (a double tap waits between its taps).
void GestureDispatch::releaseHeldTouches() {
  // Iterates a copy because forgetHeld erases from held_, and view handlers reached through
  // deliverLate may change it too.
  const std::vector<Held> held = held_;
  for (const Held& entry : held) {
    const auto& touch = entry.touch;
    const bool stillDelayed = std::any_of(entry.waitsFor.begin(), entry.waitsFor.end(), [&](const auto& wait) {
      // A waited recognizer stops holding the touch once it is gone, detached, reset since
      // touch-down or out of possible; e.g. one recorded at resets_ 3 that failed and reset to 4
      // no longer holds it.
      auto recognizer = wait.first.lock();
      return recognizer && recognizer->view_ && recognizer->resets_ == wait.second &&
             recognizer->state_ == GestureState::possible;
    });
    if (stillDelayed) continue;
    forgetHeld(touch.get());
    touch->heldFromView_ = false;
    // A recognizer took this touch, so the views never see it.
    if (touch->cancelledForView_) continue;
    // In the touch's first event the coming delivery to the views gives it.
    if (event_ && touch->phase() == TouchPhase::began) continue;
    deliverLate(touch);
  }
}

// The view gets the beginning it missed, and the end too when the touch has
// already lifted outside an event (an event in progress delivers its own phase).
void GestureDispatch::deliverLate(const std::shared_ptr<Touch>& touch) {
  auto view = touch->viewShared();
  if (!view) return;
  const Event event = currentEvent();
  const TouchPhase phase = touch->phase_;
  // Views are told of the touch as beginning even if it has moved or lifted since; the real phase
  // is put back right after.
  touch->phase_ = TouchPhase::began;
  view->touchesBegan({touch}, event);
  touch->phase_ = phase;
  // During an event, the delivery that follows gives the views the current phase; a touch still
  // down gets its later phases normally.
  if (event_ || !isFinished(*touch) || touch->cancelledForView_) return;
  // Any other finished phase is cancelled, since isFinished accepts only ended and cancelled.
  if (phase == TouchPhase::ended) view->touchesEnded({touch}, event);
  else view->touchesCancelled({touch}, event);
}

void GestureDispatch::finishEvent() {
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  for (const auto& weak : active_) {
    if (auto recognizer = weak.lock()) recognizers.push_back(std::move(recognizer));
  }
  for (const auto& recognizer : recognizers) {
    auto& touches = recognizer->touches_;
    // Ended and cancelled touches are dropped only here, after the whole event, so handlers could
    // still see them through touches().
    touches.erase(std::remove_if(touches.begin(), touches.end(), [](const auto& t) { return isFinished(*t); }),
                  touches.end());
    // A continuous gesture left without touches cannot go on.
    if (isRecognizing(recognizer->state_) && touches.empty()) recognizer->setState(GestureState::cancelled);
    // A finished recognizer whose touches have all lifted goes back to possible here.
    resetIfDone(*recognizer);
  }
  active_.erase(std::remove_if(active_.begin(), active_.end(),
                               [](const auto& weak) {
                                 auto recognizer = weak.lock();
                                 // A recognizer with no touches leaves active_; collectRecognizers
                                 // adds it again at its next touch-down.
                                 return !recognizer || recognizer->touches_.empty();
                               }),
                active_.end());
  // Resets above move resets_ on, so touches that waited on those recognizers may now reach the
  // views.
  releaseHeldTouches();
}

void GestureDispatch::resetIfDone(GestureRecognizer& recognizer) {
  // Waiting until no event is being dispatched keeps a recognizer from starting over while other
  // handlers of the same event still run.
  if (event_ || !isOver(recognizer.state_) || !recognizer.touches_.empty()) return;
  // Set directly because allowedTransition forbids leaving a finished state through setState.
  recognizer.state_ = GestureState::possible;
  ++recognizer.resets_;
  recognizer.reset();
}

}  // namespace ui
