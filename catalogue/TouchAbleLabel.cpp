/*
 * A label that reports taps, turning white on touch down and back to its resting blue on release
 * or cancel. It records where the touch began and whether the touch has moved more than kTapSlop
 * from there.
 */
#include "catalogue/TouchAbleLabel.h"

#include <cmath>

#include "platform/ui/Touch.h"

TouchAbleLabel::TouchAbleLabel() : TouchAbleLabel(graphics::Rect{}) {}

TouchAbleLabel::TouchAbleLabel(const graphics::Rect& frame) : ui::Label(frame) {
  setLineBreakMode(ui::LineBreakMode::tailTruncation);
  setBackgroundColor(graphics::Color::clear());
  setUserInteractionEnabled(true);
  setNumberOfLines(0);
}

void TouchAbleLabel::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  setTextColor(graphics::Color::white());
  // A null view gives window coordinates, so scrolling the label during the touch does not change
  // the measured distance.
  touchStart_ = touches.front()->locationInView(nullptr);
  movedPastSlop_ = false;
}

void TouchAbleLabel::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
  if (touchStart_) {
    const graphics::Point now = touches.front()->locationInView(nullptr);
    // Straight-line distance: a move of (6, 8) is exactly 10, which is still a tap; a move of (7,
    // 8) is about 10.6, which is past the slop.
    if (std::hypot(now.x - touchStart_->x, now.y - touchStart_->y) > kTapSlop) movedPastSlop_ = true;
  }
  ui::Label::touchesMoved(touches, event);
}

void TouchAbleLabel::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  setTextColor(touchedUpColor());
  // A touch whose start was never recorded, or one already cancelled, never counts as a tap.
  const bool tapped = touchStart_ && !movedPastSlop_;
  touchStart_.reset();
  if (!tapped) return;
  if (auto delegate = delegate_.lock()) delegate->touchesWtihTag(*this, tag());
}

void TouchAbleLabel::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  // A cancelled touch leaves no white label behind on the white cloud.
  if (touchStart_) setTextColor(touchedUpColor());
  touchStart_.reset();
  ui::Label::touchesCancelled(touches, event);
}
