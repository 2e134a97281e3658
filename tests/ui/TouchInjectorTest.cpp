/*
 * Drives a window through a TouchInjector and checks what the window dispatches: tap counts for a
 * double tap, one two-touch event per phase for a two-finger tap, one move per frame for a timed
 * drag, and timers that still fire while a finger is held. SpyWindow hands each dispatched event
 * to the test's onEvent after normal delivery.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/TouchInjector.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchRecording.h"

using namespace ui;
using graphics::Point;
using graphics::Rect;

namespace {

// Members are built in declaration order. log must exist before the view that keeps a reference to
// it, and window before the injector bound to it.
struct Scene {
  std::vector<std::string> log;
  std::shared_ptr<uitest::SpyWindow> window = std::make_shared<uitest::SpyWindow>(Rect(0, 0, 320, 480));
  std::shared_ptr<uitest::TouchLogView> view = std::make_shared<uitest::TouchLogView>("view", Rect(0, 0, 320, 480), log);
  TouchInjector fingers{*window};
  Scene() {
    window->setRootView(view);
    window->makeKeyAndVisible();
  }
};

}  // namespace

TEST(TouchInjector, DoubleTapCountsOneThenTwo) {
  testsupport::TestWorld world;
  Scene s;
  std::vector<int> endedTapCounts;
  s.window->onEvent = [&](const Event& e) {
    for (const auto& t : e.allTouches()) {
      if (t->phase() == TouchPhase::ended) endedTapCounts.push_back(t->tapCount());
    }
  };
  s.fingers.doubleTap({100, 100});
  EXPECT_EQ(endedTapCounts, (std::vector<int>{1, 2}));
  // No touch stays active after the second release.
  EXPECT_EQ(s.window->activeTouchCount(), 0u);
}

TEST(TouchInjector, TwoFingerTapIsOneEventWithTwoTouches) {
  testsupport::TestWorld world;
  Scene s;
  std::vector<size_t> sizes;
  std::vector<int> tapCounts;
  s.window->onEvent = [&](const Event& e) {
    sizes.push_back(e.allTouches().size());
    for (const auto& t : e.allTouches()) tapCounts.push_back(t->tapCount());
  };
  s.fingers.twoFingerTap({100, 100});
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 2}));  // down together, up together
  EXPECT_EQ(tapCounts, (std::vector<int>{1, 1, 1, 1}));
  // TouchLogView logs one line per call, so a single began line and a single ended line show that
  // both touches came in one call each.
  EXPECT_EQ(s.log, (std::vector<std::string>{"view began", "view ended"}));
}

TEST(TouchInjector, DragMovesEveryFrameOnTheClockAndEndsWhereAsked) {
  testsupport::TestWorld world;
  Scene s;
  const double start = foundation::RunLoop::main().now();
  int moves = 0;
  Point last;
  double lastMoveTime = 0;
  s.window->onEvent = [&](const Event& e) {
    const auto& t = e.allTouches().front();
    if (t->phase() == TouchPhase::moved) {
      ++moves;
      lastMoveTime = e.timestamp();
    }
    last = t->locationInWindow();
  };
  s.fingers.drag({10, 10}, {130, 70}, 0.5);
  // A 0.5 s drag makes 30 moves, one every 1/60 s, and the last lands at 0.5 s on the clock.
  EXPECT_EQ(moves, 30);
  EXPECT_NEAR(lastMoveTime - start, 0.5, 1e-9);
  EXPECT_NEAR(foundation::RunLoop::main().now() - start, 0.5, 1e-9);
  EXPECT_EQ(last, (Point{130, 70}));
  EXPECT_EQ(s.view->lastTapCount, 0);  // a drag is no tap
}

TEST(TouchInjector, TimersFireWhileAFingerIsHeld) {
  testsupport::TestWorld world;
  Scene s;
  int fired = 0;
  // fired stays 0 if the timer never runs. It becomes 1 if the timer runs while the finger is
  // down, and -1 if it runs after the release at 0.5 s.
  foundation::RunLoop::main().runAfter(0.3, [&] { fired = s.window->activeTouchCount() == 1 ? 1 : -1; });
  s.fingers.press({50, 50}, 0.5);
  EXPECT_EQ(fired, 1);
}
