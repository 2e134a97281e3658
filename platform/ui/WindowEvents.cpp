/*
 * Turns the host's finger samples into Touch objects that last across calls, keyed by sample id,
 * and sends one Event per batch through sendEvent, which by default hands it to the gesture
 * dispatch. deliver groups an event's touches by the view hit at touch-down and calls each phase's
 * handler on those views. Touches that ended or were cancelled are dropped after dispatch, and a
 * finished tap's time, place and count are kept so that the next touch-down nearby can count up.
 */
#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureDispatch.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

double distance(graphics::Point a, graphics::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::shared_ptr<Touch> Window::beginTouch(const TouchSample& sample, double now) {
  auto touch = std::make_shared<Touch>();
  touch->id_ = sample.id;
  touch->location_ = touch->previous_ = touch->start_ = sample.location;
  touch->timestamp_ = now;
  touch->window_ = std::static_pointer_cast<View>(shared_from_this());
  const graphics::Point local = convertPointFromView(sample.location, this);
  if (View* hit = hitTest(local, nullptr)) touch->view_ = hit->shared_from_this();
  // Example: a tap ending at time 1.00 at (100, 100) with count 1 makes a touch-down at 1.30
  // within 30 points count 2, while one at 1.40 counts 1; the initial lastTap_ time keeps the
  // first touch at 1.
  const bool continuesTaps = now - lastTap_.time <= kMultiTapInterval &&
                             distance(sample.location, lastTap_.location) <= kMultiTapDistance;
  touch->tapCount_ = continuesTaps ? lastTap_.count + 1 : 1;
  return touch;
}

void Window::handleTouchSamples(const std::vector<TouchSample>& samples) {
  const double now = foundation::RunLoop::main().now();
  TouchSet changed;
  for (const TouchSample& sample : samples) {
    auto it = touches_.find(sample.id);
    if (sample.phase == TouchPhase::began || it == touches_.end()) {
      // A finger the host never reported going down begins here.
      auto touch = beginTouch(sample, now);
      touches_[sample.id] = touch;
      changed.push_back(touch);
      // A began sample is complete here; an unknown id with another phase finds its new entry
      // again and takes that sample's phase below.
      if (sample.phase == TouchPhase::began) continue;
      it = touches_.find(sample.id);
    }
    Touch& touch = *it->second;
    touch.previous_ = touch.location_;
    touch.location_ = sample.location;
    touch.timestamp_ = now;
    touch.phase_ = sample.phase;
    // Once a touch strays beyond kTapSlop its count stays zero, even if it comes back.
    if (distance(touch.start_, sample.location) > kTapSlop) touch.tapCount_ = 0;
    // A finger reported twice in one batch is listed once.
    if (std::find(changed.begin(), changed.end(), it->second) == changed.end()) changed.push_back(it->second);
  }
  for (auto& [id, touch] : touches_) {
    // Fingers the host did not report this time are marked stationary.
    if (std::find(changed.begin(), changed.end(), touch) == changed.end()) touch->phase_ = TouchPhase::stationary;
  }

  TouchSet all;
  for (auto& [id, touch] : touches_) all.push_back(touch);
  const Event event(std::move(all), now);
  sendEvent(event);

  // Removal waits until after sendEvent so that handlers see ended and cancelled touches once.
  for (auto it = touches_.begin(); it != touches_.end();) {
    const TouchPhase phase = it->second->phase_;
    if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
      // Only a touch that stayed a tap sets lastTap_; a cancelled touch leaves it as it was.
      if (phase == TouchPhase::ended && it->second->tapCount_ > 0) {
        lastTap_ = {now, it->second->location_, it->second->tapCount_};
      }
      it = touches_.erase(it);
    } else {
      ++it;
    }
  }
}

GestureDispatch& Window::gestureDispatch() {
  if (!gestureDispatch_) gestureDispatch_ = std::make_unique<GestureDispatch>(*this);
  return *gestureDispatch_;
}

// Recognizers first, then the views.
void Window::sendEvent(const Event& event) { gestureDispatch().dispatch(event); }

// Each view gets, in one call per phase, the touches that began in it, less
// those a gesture recognizer took or holds back.
void Window::deliver(const Event& event) {
  auto deliverPhase = [&](TouchPhase phase, auto handler) {
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
    for (const auto& touch : event.allTouches()) {
      if (touch->phase() != phase || touch->cancelledForView_ || touch->heldFromView_) continue;
      auto view = touch->viewShared();
      if (!view) continue;
      auto slot = std::find_if(byView.begin(), byView.end(), [&](const auto& e) { return e.first == view; });
      if (slot == byView.end()) byView.push_back({view, {touch}});
      else slot->second.push_back(touch);
    }
    // Views are called in the order their first touch appears in allTouches, through the Responder
    // member pointer.
    for (auto& [view, touches] : byView) (view.get()->*handler)(touches, event);
  };
  // Within one event every began call comes before any moved, ended or cancelled call.
  deliverPhase(TouchPhase::began, &Responder::touchesBegan);
  deliverPhase(TouchPhase::moved, &Responder::touchesMoved);
  deliverPhase(TouchPhase::ended, &Responder::touchesEnded);
  deliverPhase(TouchPhase::cancelled, &Responder::touchesCancelled);
}

}  // namespace ui
