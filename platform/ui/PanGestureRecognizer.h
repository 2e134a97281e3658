#pragma once
#include <cstddef>
#include <deque>

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A continuous gesture: fingers that move together. Begins once they have
// moved further than kHysteresis from where they went down, changes with
// every move and ends when the last finger lifts.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  std::size_t minimumNumberOfTouches() const { return minimumTouches_; }
  void setMinimumNumberOfTouches(std::size_t n) { minimumTouches_ = n > 0 ? n : 1; }
  std::size_t maximumNumberOfTouches() const { return maximumTouches_; }
  void setMaximumNumberOfTouches(std::size_t n) { maximumTouches_ = n > 0 ? n : 1; }

  // How far the fingers moved since they went down (or since setTranslation),
  // as a vector in `view`'s coordinates; null means the window's.
  graphics::Point translationInView(const View* view) const;
  void setTranslation(graphics::Point translation, const View* view);
  // Points per second in `view`'s coordinates, over the last kVelocityWindow
  // seconds of movement.
  graphics::Point velocityInView(const View* view) const;

  // The same distance that stops a touch from counting as a tap.
  static constexpr double kHysteresis = 10;
  static constexpr double kVelocityWindow = 0.1;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  struct Sample {
    double time;
    graphics::Point translation;
  };
  void record(double time);

  std::size_t minimumTouches_ = 1;
  std::size_t maximumTouches_ = static_cast<std::size_t>(-1);
  graphics::Point translation_;  // window coordinates
  graphics::Point travelled_;    // since touch-down, for the hysteresis
  std::deque<Sample> samples_;
};

}  // namespace ui
