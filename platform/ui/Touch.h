#pragma once
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Responder.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

// One finger on the screen, from touch-down to lift-off. Its view is fixed by
// the hit test at touch-down and kept for the touch's whole life.
class Touch {
 public:
  TouchPhase phase() const { return phase_; }
  double timestamp() const { return timestamp_; }
  // 1 for a single tap, 2 for the second of a double tap...; 0 once the touch
  // has moved too far from where it began to be a tap.
  int tapCount() const { return tapCount_; }
  // The view the touch began in; null if that view has gone.
  View* view() const;
  std::shared_ptr<View> viewShared() const { return view_.lock(); }
  Window* window() const;

  // In `view`'s bounds coordinates; a null view means the window's.
  graphics::Point locationInView(const View* view) const;
  graphics::Point previousLocationInView(const View* view) const;
  graphics::Point locationInWindow() const { return location_; }

  // Recognizers that see this touch (those of its view and the view's ancestors).
  const std::vector<std::weak_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

 private:
  friend class Window;
  friend class GestureDispatch;

  int id_ = 0;
  TouchPhase phase_ = TouchPhase::began;
  double timestamp_ = 0;
  int tapCount_ = 1;
  graphics::Point location_;
  graphics::Point previous_;
  graphics::Point start_;
  std::weak_ptr<View> view_;
  std::weak_ptr<View> window_;
  std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
  bool cancelledForView_ = false;  // a recognizer took it: the view hears no more of it
  bool heldFromView_ = false;      // held back from the view while a recognizer may still take it
};

// The touches that changed at one moment, with every other touch on the screen.
class Event {
 public:
  Event(TouchSet touches, double timestamp) : touches_(std::move(touches)), timestamp_(timestamp) {}

  const TouchSet& allTouches() const { return touches_; }
  // The touches that began in `view`.
  TouchSet touchesForView(const View* view) const;
  double timestamp() const { return timestamp_; }

 private:
  TouchSet touches_;
  double timestamp_;
};

// What a host (or a test) reports of one finger: window coordinates, in points.
struct TouchSample {
  int id = 0;
  TouchPhase phase = TouchPhase::began;
  graphics::Point location;
};

}  // namespace ui
