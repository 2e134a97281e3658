#pragma once
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A discrete gesture: a quick stroke in one of the allowed directions.
// Recognised as soon as the fingers have gone kMinimumDistance that way,
// within kMaximumDuration of touching down and mostly along that axis.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  // Bits of a mask.
  enum Direction : unsigned { right = 1u << 0, left = 1u << 1, up = 1u << 2, down = 1u << 3 };

  using GestureRecognizer::GestureRecognizer;

  unsigned direction() const { return direction_; }
  void setDirection(unsigned direction) { direction_ = direction; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches > 0 ? touches : 1; }

  static constexpr double kMinimumDistance = 50;
  static constexpr double kMaximumDuration = 0.5;
  // The stroke may lean off its axis by at most this share of its length.
  static constexpr double kMaximumSlant = 0.5;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  graphics::Point centroid() const;

  unsigned direction_ = right;
  int touchesRequired_ = 1;
  double startTime_ = 0;
  graphics::Point start_;
};

}  // namespace ui
