#pragma once
#include "platform/graphics/Geometry.h"

namespace ui {

class Window;

// Plays fingers on a window as a host would report them, for tests and the
// headless host. Time passes on the run loop's manual clock (timers fire on
// the way); on a system clock the touches follow one another at once.
// The window must outlive the injector.
class TouchInjector {
 public:
  explicit TouchInjector(Window& window) : window_(window) {}

  // One finger down and up again after kTapHold.
  void tap(graphics::Point at);
  // Two taps kDoubleTapGap apart: tap counts 1 and 2.
  void doubleTap(graphics::Point at);
  // Two fingers kFingerSpread apart about `at`, down together and up together.
  void twoFingerTap(graphics::Point at);
  // Down at `from`, a move every kFrame to `to` over `seconds` (at least one
  // move), up at `to` at once: the speed of the move carries into the lift.
  void drag(graphics::Point from, graphics::Point to, double seconds);
  // Down, held still for `seconds`, up.
  void press(graphics::Point at, double seconds);

  // Single steps for gestures of a test's own.
  void down(graphics::Point at, int finger = 1);
  void moveTo(graphics::Point at, int finger = 1);
  void up(graphics::Point at, int finger = 1);
  void cancel(graphics::Point at, int finger = 1);
  // Advances the manual clock; nothing on a system clock.
  static void wait(double seconds);

  static constexpr double kFrame = 1.0 / 60;
  static constexpr double kTapHold = 0.05;
  static constexpr double kDoubleTapGap = 0.1;
  static constexpr double kFingerSpread = 20;

 private:
  Window& window_;
};

}  // namespace ui
