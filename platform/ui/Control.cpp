/*
 * Keeps a control's target-action registrations and runs them from a single tracked touch. The
 * touch handlers update touch_, tracking_, touchInside_ and the highlight, call the subclass
 * tracking hooks, and only then send events. Dispatch works on a snapshot and re-checks each
 * entry, so actions can safely edit the list or release the control. Registrations are told apart
 * by target identity (owner-based, so it holds after expiry) together with action name.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {
namespace {

// Owner-based comparison with a default weak_ptr. It is true only for a weak_ptr that never had an
// owner. An expired one still has an owner, so it does not count as empty.
bool isEmptyTarget(const std::weak_ptr<void>& target) {
  const std::weak_ptr<void> none;
  return !target.owner_before(none) && !none.owner_before(target);
}

// Compares ownership rather than pointers. It still matches after the target has expired, so its
// registrations can be found and removed.
bool sameTarget(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

Control::Control() = default;

Control::Control(const graphics::Rect& frame) : View(frame) {}

Control::~Control() = default;

// --- Target-action ---

void Control::addTarget(std::weak_ptr<void> target, std::string actionName, Action action, ControlEvents events) {
  if (!action || events == 0) return;
  // A repeated target and name pair only adds events. The action already stored is kept, and the
  // new `action` is discarded.
  for (Registration& existing : registrations_) {
    if (sameTarget(existing.target, target) && existing.actionName == actionName) {
      existing.events |= events;
      return;
    }
  }
  Registration registration;
  // Recorded now because after expiry a lost target would look the same as an untargeted
  // registration when locked.
  registration.hasTarget = !isEmptyTarget(target);
  registration.target = std::move(target);
  registration.actionName = std::move(actionName);
  registration.action = std::move(action);
  registration.events = events;
  registrations_.push_back(std::move(registration));
}

void Control::removeTarget(const std::weak_ptr<void>& target, const std::string& actionName, ControlEvents events) {
  // With an empty target, every registration matches. The name filter below still applies.
  const bool anyTarget = isEmptyTarget(target);
  for (Registration& registration : registrations_) {
    if (!anyTarget && !sameTarget(registration.target, target)) continue;
    if (!actionName.empty() && registration.actionName != actionName) continue;
    registration.events &= ~events;
  }
  // Entries whose events were all taken away are dropped. The rest stay in order.
  std::erase_if(registrations_, [](const Registration& r) { return r.events == 0; });
}

std::vector<std::string> Control::actionsForTarget(const std::weak_ptr<void>& target, ControlEvents events) const {
  const bool anyTarget = isEmptyTarget(target);
  std::vector<std::string> names;
  for (const Registration& registration : registrations_) {
    if ((registration.events & events) == 0) continue;
    if (!anyTarget && !sameTarget(registration.target, target)) continue;
    names.push_back(registration.actionName);
  }
  return names;
}

ControlEvents Control::allControlEvents() const {
  ControlEvents all = 0;
  for (const Registration& registration : registrations_) all |= registration.events;
  return all;
}

void Control::sendActionsForControlEvents(ControlEvents events) {
  if (events == 0) return;
  // An action may release the control (a screen closing) or change the list.
  const auto keepAlive = weak_from_this().lock();
  // Snapshot of the matches, so actions that add or remove registrations do not invalidate this
  // loop.
  std::vector<Registration> due;
  for (const Registration& registration : registrations_) {
    if (registration.events & events) due.push_back(registration);
  }
  bool targetGone = false;
  for (const Registration& registration : due) {
    // An earlier action may have removed this entry or taken away these events. Such an entry is
    // skipped rather than run from the snapshot.
    const auto stillRegistered = std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& r) {
      return sameTarget(r.target, registration.target) && r.actionName == registration.actionName &&
             (r.events & events) != 0;
    });
    if (stillRegistered == registrations_.end()) continue;
    // Holding the lock for the whole call keeps the target alive while its action runs.
    std::shared_ptr<void> target = registration.target.lock();
    if (registration.hasTarget && !target) {
      targetGone = true;
      continue;
    }
    registration.action(*this);
  }
  if (targetGone) {
    // Expired targets are pruned only after dispatch ends. Erasing during the loop would disturb
    // the stillRegistered lookups.
    std::erase_if(registrations_, [](const Registration& r) { return r.hasTarget && r.target.expired(); });
  }
}

// --- State ---

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Disabling mid-touch ends tracking and clears the highlight. Later moves of that finger are
  // then not tracked and send nothing.
  if (!enabled_ && tracking_) stopTracking();
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

ControlState Control::state() const {
  // Flags combine. Highlighted and selected gives 1|4 = 5, and disabled alone gives 2.
  ControlState state = ControlStates::normal;
  if (highlighted_) state |= ControlStates::highlighted;
  if (!enabled_) state |= ControlStates::disabled;
  if (selected_) state |= ControlStates::selected;
  return state;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
  horizontalAlignment_ = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
  verticalAlignment_ = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

void Control::stateDidChange() {
  setNeedsDisplay();
  setNeedsLayout();
}

bool Control::isInsideForTracking(graphics::Point point) const {
  // The inset is negative, so the area grows. Example: bounds 0,0,100x44 gives x from -70 to 170
  // and y from -70 to 114, with the edges counted as inside.
  const graphics::Rect area = bounds().insetBy(-kTouchInsideMargin, -kTouchInsideMargin);
  return point.x >= area.minX() && point.x <= area.maxX() && point.y >= area.minY() && point.y <= area.maxY();
}

// --- Touches ---

std::shared_ptr<Touch> Control::trackedTouch(const TouchSet& touches) const {
  // The control reacts only when its own touch is in this set. Other fingers fall through to the
  // callers' !touch branch.
  const auto mine = touch_.lock();
  if (!mine) return nullptr;
  return std::find(touches.begin(), touches.end(), mine) != touches.end() ? mine : nullptr;
}

void Control::stopTracking() {
  tracking_ = false;
  touch_.reset();
  setHighlighted(false);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
  if (!enabled_) {
    View::touchesBegan(touches, event);
    return;
  }
  // Only the first touch of the set is taken, and only when none is held.
  if (touch_.lock() || touches.empty()) return;  // one finger at a time
  const auto& touch = touches.front();
  touch_ = touch;
  touchInside_ = true;
  tracking_ = beginTracking(*touch, event);
  if (tracking_) setHighlighted(true);
  else touch_.reset();
  sendActionsForControlEvents(ControlEvent::touchDown |
                              (touch->tapCount() > 1 ? ControlEvent::touchDownRepeat : 0));
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
  const auto touch = trackedTouch(touches);
  if (!touch) {
    if (!enabled_) View::touchesMoved(touches, event);
    return;
  }
  const bool wasInside = touchInside_;
  touchInside_ = isInsideForTracking(touch->locationInView(this));
  setHighlighted(touchInside_);
  const bool goesOn = continueTracking(*touch, event);
  ControlEvents events = touchInside_ ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside;
  if (touchInside_ != wasInside) events |= touchInside_ ? ControlEvent::touchDragEnter : ControlEvent::touchDragExit;
  // Tracking stops before sending, so actions see the final tracking and highlight state. The drag
  // events still go out for this move.
  if (!goesOn) stopTracking();
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
  const auto touch = trackedTouch(touches);
  if (!touch) {
    if (!enabled_) View::touchesEnded(touches, event);
    return;
  }
  touchInside_ = isInsideForTracking(touch->locationInView(this));
  // endTracking runs while the touch is still held. touchInside_ is refreshed from the final
  // location first, which picks up-inside or up-outside.
  endTracking(*touch, event);
  stopTracking();
  sendActionsForControlEvents(touchInside_ ? ControlEvent::touchUpInside : ControlEvent::touchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
  const auto touch = trackedTouch(touches);
  if (!touch) {
    if (!enabled_) View::touchesCancelled(touches, event);
    return;
  }
  cancelTracking(event);
  stopTracking();
  sendActionsForControlEvents(ControlEvent::touchCancel);
}

}  // namespace ui
