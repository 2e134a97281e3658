#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ControlEvents.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

// A view that turns touches into events (touch down, drag, touch up inside
// or outside...) and sends actions registered for them: buttons, sliders.
//
// Target-action. An action is registered under a target and a name; the
// pair is its identity, so registering it again only adds events to the one
// already there. The target is not owned: once it has gone, its actions are
// skipped (and forgotten). An action registered without a target (an empty
// weak_ptr) runs for as long as it stays registered. While an action runs, its
// target is kept alive.
//
// Tracking. A touch that begins in an enabled control is tracked until it
// ends: the control is highlighted while the touch is inside, which is within
// the bounds grown by kTouchInsideMargin on every side (the platform's
// forgiving rule for fingers), and the touch ends as touch-up-inside or
// touch-up-outside by the same rule. One touch is tracked at a time; others
// are ignored. A disabled control sends nothing and passes its touches up
// the responder chain.
class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  static constexpr double kTouchInsideMargin = 70;

  Control();
  explicit Control(const graphics::Rect& frame);
  ~Control() override;

  // --- Target-action ---

  void addTarget(std::weak_ptr<void> target, std::string actionName, Action action, ControlEvents events);
  // A member function of a target held by std::shared_ptr, e.g.
  // addTarget(screen, "sliderValueChanged", &Screen::sliderValueChanged, ControlEvent::valueChanged).
  template <typename T, typename Sender>
  void addTarget(const std::shared_ptr<T>& target, std::string actionName, void (T::*method)(Sender&),
                 ControlEvents events);
  // Takes `events` from the matching registrations, and drops those left with
  // none. An empty name matches every action of the target; an empty target
  // matches every target.
  void removeTarget(const std::weak_ptr<void>& target, const std::string& actionName, ControlEvents events);
  // The registered action names of `target` (of every target when it is
  // empty) that listen to any of `events`, in registration order.
  std::vector<std::string> actionsForTarget(const std::weak_ptr<void>& target, ControlEvents events) const;
  // The events that any registration listens to.
  ControlEvents allControlEvents() const;

  // Runs, in registration order, every action registered for any of the
  // events. Actions may change the registrations or release the control.
  void sendActionsForControlEvents(ControlEvents events);

  // --- State ---

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  ControlState state() const;

  bool isTracking() const { return tracking_; }
  // Whether the tracked touch is inside now (see above).
  bool isTouchInside() const { return touchInside_; }

  ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
  ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(ContentVerticalAlignment alignment);

  // --- Touches ---

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  // Tracking hooks for subclasses. beginTracking and continueTracking return
  // whether to go on tracking the touch; a control that stops gets no
  // touch-up event for it.
  virtual bool beginTracking(const Touch& touch, const Event& event) { return true; }
  virtual bool continueTracking(const Touch& touch, const Event& event) { return true; }
  virtual void endTracking(const Touch& touch, const Event& event) {}
  virtual void cancelTracking(const Event& event) {}

  // After enabled, selected or highlighted changed: redraws and lays out again.
  virtual void stateDidChange();
  // The touch-inside rule, in this control's bounds coordinates.
  virtual bool isInsideForTracking(graphics::Point point) const;

 private:
  struct Registration {
    std::weak_ptr<void> target;
    bool hasTarget = false;
    std::string actionName;
    Action action;
    ControlEvents events = 0;
  };

  std::shared_ptr<Touch> trackedTouch(const TouchSet& touches) const;
  void stopTracking();

  std::vector<Registration> registrations_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  std::weak_ptr<Touch> touch_;
  ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::center;
  ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::center;
};

template <typename T, typename Sender>
void Control::addTarget(const std::shared_ptr<T>& target, std::string actionName, void (T::*method)(Sender&),
                        ControlEvents events) {
  std::weak_ptr<T> weak = target;
  addTarget(std::weak_ptr<void>(target), std::move(actionName),
            [weak, method](Control& sender) {
              auto strong = weak.lock();
              auto* typed = dynamic_cast<Sender*>(&sender);
              if (strong && typed) ((*strong).*method)(*typed);
            },
            events);
}

}  // namespace ui
