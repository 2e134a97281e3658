#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Touch.h"

namespace ui {

class View;
class GestureRecognizer;

// Discrete recognizers go from possible straight to recognized (or failed);
// continuous ones go through began, changed... and end with ended or cancelled.
enum class GestureState { possible, began, changed, ended, cancelled, failed, recognized = ended };

// Optional answers a recognizer asks for; every operation has a default.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  // Asked when the recognizer is about to leave the possible state; false makes it fail.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
  // Whether `recognizer` may recognise while `other`, which shares a touch
  // with it, recognises too. Either side's delegate saying yes is enough.
  virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer, GestureRecognizer& other) { return false; }
};

// Watches the touches that begin in its view or the view's descendants, ahead
// of the views themselves (see GestureDispatch), and reports what it makes of
// them through its actions. A recognizer belongs to one view
// (View::addGestureRecognizer), which keeps it alive.
//
// Subclasses override the touch handlers and move the state with setState();
// the dispatch takes care of recognizers that exclude one another, of taking
// touches from the views, and of resetting once all touches have lifted.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer() = default;
  explicit GestureRecognizer(Action action) : onAction(std::move(action)) {}
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  GestureState state() const { return state_; }
  View* view() const { return view_; }

  // A disabled recognizer sees no new touches; disabling one that is
  // recognising cancels it.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // When the gesture is recognised, the views get touchesCancelled for its
  // touches and no more of them. On by default.
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  // Holds touches back from the views while this recognizer may still
  // recognise; they reach the views late if it fails and never if it succeeds.
  bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
  void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }

  std::weak_ptr<GestureRecognizerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Sent at every state change a target should hear of: recognized for a
  // discrete gesture; began, changed, ended and cancelled for a continuous one.
  Action onAction;
  // Target-action: the target is held weakly and skipped once it is gone.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*action)(GestureRecognizer&)) {
    std::weak_ptr<T> weak = target;
    targets_.push_back([weak, action](GestureRecognizer& recognizer) {
      if (auto strong = weak.lock()) ((*strong).*action)(recognizer);
    });
  }
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*action)()) {
    std::weak_ptr<T> weak = target;
    targets_.push_back([weak, action](GestureRecognizer&) {
      if (auto strong = weak.lock()) ((*strong).*action)();
    });
  }

  // The touches the recognizer follows now, and their centroid.
  std::size_t numberOfTouches() const { return touches_.size(); }
  graphics::Point locationInView(const View* view) const;
  graphics::Point locationOfTouch(std::size_t index, const View* view) const;

 protected:
  // Moves the state machine. Changes that the current state does not allow
  // are ignored; a recognition that the delegate or an already recognised
  // gesture forbids turns into failure.
  void setState(GestureState state);

  virtual void touchesBegan(const TouchSet& touches, const Event& event) {}
  virtual void touchesMoved(const TouchSet& touches, const Event& event) {}
  virtual void touchesEnded(const TouchSet& touches, const Event& event) {}
  virtual void touchesCancelled(const TouchSet& touches, const Event& event) {}
  // Back to possible once every touch has lifted after the gesture ended or
  // failed; subclasses forget what they tracked here.
  virtual void reset() {}

  const TouchSet& touches() const { return touches_; }
  // Touches still on the screen (those that just ended are still followed
  // until the end of their event).
  std::size_t touchesDown() const;

 private:
  friend class GestureDispatch;
  friend class View;

  void sendActions();

  GestureState state_ = GestureState::possible;
  View* view_ = nullptr;  // cleared by the view when it lets go or dies
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool delaysTouchesBegan_ = false;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<Action> targets_;
  TouchSet touches_;
  unsigned long resets_ = 0;  // tells a recognizer that started over from one still at its gesture
};

}  // namespace ui
