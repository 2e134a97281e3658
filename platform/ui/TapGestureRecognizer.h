#pragma once
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A discrete gesture: a number of taps, each made with a number of fingers
// that stay close to where they went down. Recognised when the last finger
// of the last tap lifts; fails when a finger strays, too many fingers touch,
// or the next tap does not follow in time.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~TapGestureRecognizer() override;

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps > 0 ? taps : 1; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches > 0 ? touches : 1; }

  // Same limits as the window's tap counts.
  static constexpr double kSlop = 10;
  static constexpr double kNextTapInterval = 0.35;
  static constexpr double kNextTapDistance = 30;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void fail();
  void stopWaiting();

  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int tapsDone_ = 0;
  int fingersThisTap_ = 0;
  graphics::Point firstTapLocation_;
  std::vector<std::pair<const Touch*, graphics::Point>> starts_;
  std::shared_ptr<foundation::Timer> nextTapTimer_;
};

}  // namespace ui
