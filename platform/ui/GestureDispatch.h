#pragma once
#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace ui {

class Window;

// A window's side of gesture recognition. Each event goes first to the
// recognizers of every touch (those of the view it began in and of that
// view's ancestors, deepest first, fixed at touch-down), then to the views,
// less the touches a recognizer took (cancelsTouchesInView) or holds back
// (delaysTouchesBegan).
class GestureDispatch {
 public:
  explicit GestureDispatch(Window& window) : window_(window) {}

  void dispatch(const Event& event);

  // Called by a recognizer whose state just changed (the state is already set).
  void recognizerDidChangeState(GestureRecognizer& recognizer, GestureState previous);
  // Whether `recognizer` may leave the possible state now.
  bool mayRecognize(GestureRecognizer& recognizer);
  // Back to possible once the gesture is over and its touches have lifted;
  // waits for the end of an event being dispatched.
  void resetIfDone(GestureRecognizer& recognizer);

 private:
  void collectRecognizers(const std::shared_ptr<Touch>& touch);
  void deliverLate(const std::shared_ptr<Touch>& touch);
  void forgetHeld(const Touch* touch);
  void feed(GestureRecognizer& recognizer, const Event& event);
  void failExcluded(GestureRecognizer& winner);
  void takeTouchesFromViews(GestureRecognizer& recognizer);
  void releaseHeldTouches();
  void finishEvent();
  // The recognizers that share a touch with `recognizer`.
  std::vector<std::shared_ptr<GestureRecognizer>> peersOf(GestureRecognizer& recognizer);
  static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
  Event currentEvent() const;

  Window& window_;
  std::vector<std::weak_ptr<GestureRecognizer>> active_;
  // Touches the views have not yet been given, with the recognizers (as they
  // were at touch-down) they wait for.
  struct Held {
    std::shared_ptr<Touch> touch;
    std::vector<std::pair<std::weak_ptr<GestureRecognizer>, unsigned long>> waitsFor;
  };
  std::vector<Held> held_;
  const Event* event_ = nullptr;  // the event being dispatched, if any
};

}  // namespace ui
