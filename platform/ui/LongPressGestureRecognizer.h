#pragma once
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A continuous gesture: fingers held still for a while. Begins when they
// have been down for minimumPressDuration (on the run loop's clock) without
// straying further than allowableMovement, changes as they move after that,
// and ends when they lift.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;

  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds > 0 ? seconds : 0; }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = points > 0 ? points : 0; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches > 0 ? touches : 1; }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void pressLasted();
  void stopTimer();

  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  int touchesRequired_ = 1;
  graphics::Point start_;
  std::shared_ptr<foundation::Timer> timer_;
};

}  // namespace ui
