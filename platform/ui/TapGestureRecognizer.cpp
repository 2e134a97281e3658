/*
 * Counts taps by following each finger from where it went down. touchesBegan records start points
 * and the most fingers down, touchesMoved fails once a finger strays beyond kSlop, and
 * touchesEnded counts a tap when every finger is up. Between taps a run-loop timer fails the
 * gesture unless a new touch stops it within kNextTapInterval. reset clears all counts for the
 * next gesture.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

double distance(graphics::Point a, graphics::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TapGestureRecognizer::~TapGestureRecognizer() { stopWaiting(); }

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  stopWaiting();
  for (const auto& touch : touches) {
    const graphics::Point at = touch->locationInWindow();
    // The first finger of the first tap sets the point that later taps must start within
    // kNextTapDistance of.
    if (tapsDone_ == 0 && starts_.empty()) firstTapLocation_ = at;
    if (tapsDone_ > 0 && distance(at, firstTapLocation_) > kNextTapDistance) return fail();
    starts_.push_back({touch.get(), at});
  }
  fingersThisTap_ = std::max(fingersThisTap_, static_cast<int>(touchesDown()));
  if (fingersThisTap_ > touchesRequired_) fail();
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  for (const auto& touch : touches) {
    const auto start = std::find_if(starts_.begin(), starts_.end(), [&](const auto& s) { return s.first == touch.get(); });
    if (start != starts_.end() && distance(start->second, touch->locationInWindow()) > kSlop) return fail();
  }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  // Checks the lifting fingers' last positions for straying before the tap is counted.
  touchesMoved(touches, event);
  if (state() != GestureState::possible || touchesDown() > 0) return;
  if (fingersThisTap_ != touchesRequired_) return fail();
  ++tapsDone_;
  fingersThisTap_ = 0;
  starts_.clear();
  if (tapsDone_ >= tapsRequired_) {
    setState(GestureState::recognized);
    return;
  }
  // The timer holds the recognizer only weakly, so it neither keeps the recognizer alive nor acts
  // after it is gone.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  nextTapTimer_ = foundation::RunLoop::main().runAfter(kNextTapInterval, [weak] {
    if (auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) self->fail();
  });
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) { fail(); }

void TapGestureRecognizer::fail() {
  stopWaiting();
  setState(GestureState::failed);
}

void TapGestureRecognizer::stopWaiting() {
  if (nextTapTimer_) nextTapTimer_->invalidate();
  nextTapTimer_.reset();
}

void TapGestureRecognizer::reset() {
  stopWaiting();
  tapsDone_ = 0;
  fingersThisTap_ = 0;
  starts_.clear();
}

}  // namespace ui
