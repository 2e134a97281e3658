#pragma once
#include <memory>
#include <optional>

#include "platform/ui/Label.h"

class TouchAbleLabel;

// Told when a touch on a label ends as a tap.
class MyLabelDelegate {
 public:
  virtual ~MyLabelDelegate() = default;
  virtual void touchesWtihTag(TouchAbleLabel& label, int tag) = 0;
};

// A text label that turns white while a finger is on it and reports a tap
// to its delegate. Moves and cancels go on to the view behind it, so a drag
// that starts on the label turns the cloud; a touch that moved farther than
// a tap may reports nothing.
class TouchAbleLabel : public ui::Label {
 public:
  static constexpr double kTapSlop = 10;
  static graphics::Color touchedUpColor() { return graphics::Color::rgb(59 / 255.0, 136 / 255.0, 195 / 255.0); }

  TouchAbleLabel();
  explicit TouchAbleLabel(const graphics::Rect& frame);

  // Held weakly.
  void setDelegate(std::weak_ptr<MyLabelDelegate> delegate) { delegate_ = std::move(delegate); }
  std::weak_ptr<MyLabelDelegate> delegate() const { return delegate_; }

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  std::weak_ptr<MyLabelDelegate> delegate_;
  std::optional<graphics::Point> touchStart_;  // in window coordinates
  bool movedPastSlop_ = false;
};
