/*
 * Turns scripted gestures into TouchSample batches fed straight to the window. When the main run
 * loop uses a manual clock, the samples are spaced in time by advancing it.
 */
#include "platform/ui/TouchInjector.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

namespace ui {

void TouchInjector::wait(double seconds) {
  // Only a ManualClock can be advanced; on any other clock the wait is skipped and the next sample
  // follows at once.
  if (auto* manual = dynamic_cast<foundation::ManualClock*>(&foundation::RunLoop::main().clock())) {
    manual->advance(seconds);
  }
}

void TouchInjector::down(graphics::Point at, int finger) {
  window_.handleTouchSamples({{finger, TouchPhase::began, at}});
}

void TouchInjector::moveTo(graphics::Point at, int finger) {
  window_.handleTouchSamples({{finger, TouchPhase::moved, at}});
}

void TouchInjector::up(graphics::Point at, int finger) {
  window_.handleTouchSamples({{finger, TouchPhase::ended, at}});
}

void TouchInjector::cancel(graphics::Point at, int finger) {
  window_.handleTouchSamples({{finger, TouchPhase::cancelled, at}});
}

void TouchInjector::tap(graphics::Point at) {
  down(at);
  wait(kTapHold);
  up(at);
}

void TouchInjector::doubleTap(graphics::Point at) {
  tap(at);
  wait(kDoubleTapGap);
  tap(at);
}

void TouchInjector::twoFingerTap(graphics::Point at) {
  const graphics::Point a{at.x - kFingerSpread / 2, at.y};
  const graphics::Point b{at.x + kFingerSpread / 2, at.y};
  // Both fingers go in one batch, so the window sees them begin in the same event, and the second
  // batch ends them together.
  window_.handleTouchSamples({{1, TouchPhase::began, a}, {2, TouchPhase::began, b}});
  wait(kTapHold);
  window_.handleTouchSamples({{1, TouchPhase::ended, a}, {2, TouchPhase::ended, b}});
}

void TouchInjector::drag(graphics::Point from, graphics::Point to, double seconds) {
  down(from);
  // One move per frame, and at least one: 0.1 s gives round(0.1 / (1/60)) = 6 moves about 16.7 ms
  // apart. Zero or negative seconds gives a single move with no wait.
  const int steps = std::max(1, static_cast<int>(std::lround(std::max(seconds, 0.0) / kFrame)));
  const double step = std::max(seconds, 0.0) / steps;
  for (int i = 1; i <= steps; ++i) {
    wait(step);
    const double f = static_cast<double>(i) / steps;
    // Moves are evenly spaced along the straight line, and the last, at f = 1, lands exactly on
    // `to`.
    moveTo({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
  }
  up(to);
}

void TouchInjector::press(graphics::Point at, double seconds) {
  down(at);
  wait(seconds);
  up(at);
}

}  // namespace ui
