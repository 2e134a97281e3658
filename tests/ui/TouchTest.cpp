/*
 * Sends raw touch samples to a window and checks where the touches go. Hit testing picks the
 * deepest touchable view, a touch stays with the view it began in, and unhandled touches climb the
 * responder chain. Tap counts rise for quick taps near each other, and several fingers in one
 * sample batch make one event. RecordingView logs each call as name, phase and touch count into a
 * log the test owns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Point;
using graphics::Rect;

namespace {

// Records every touch call it receives; handles them only when asked to.
class RecordingView : public View {
 public:
  // handles defaults to true. A view made with false still logs its touches but also passes them
  // to View's handler, which sends them on up the chain.
  RecordingView(std::string name, Rect frame, std::vector<std::string>& log, bool handles = true)
      : View(frame), name_(std::move(name)), log_(log), handles_(handles) {}

  void touchesBegan(const TouchSet& t, const Event& e) override {
    if (record("began", t)) View::touchesBegan(t, e);
  }
  void touchesMoved(const TouchSet& t, const Event& e) override {
    if (record("moved", t)) View::touchesMoved(t, e);
  }
  void touchesEnded(const TouchSet& t, const Event& e) override {
    if (record("ended", t)) View::touchesEnded(t, e);
  }
  void touchesCancelled(const TouchSet& t, const Event& e) override {
    if (record("cancelled", t)) View::touchesCancelled(t, e);
  }

  int lastTapCount = -1;
  Point lastLocation;

 private:
  // Returns whether the touches go on up the responder chain.
  bool record(const char* what, const TouchSet& t) {
    // Each line carries the number of touches in the call, so "began 2" means both fingers came in
    // one call.
    log_.push_back(name_ + " " + what + " " + std::to_string(t.size()));
    lastTapCount = t.front()->tapCount();
    // The location is taken in this view's own coordinates.
    lastLocation = t.front()->locationInView(this);
    return !handles_;
  }
  std::string name_;
  std::vector<std::string>& log_;
  bool handles_;
};

struct Scene {
  std::vector<std::string> log;
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<RecordingView> outer = std::make_shared<RecordingView>("outer", Rect(0, 0, 320, 480), log);
  // inner covers 100..200 on both axes and does not handle touches, so its touches also show up in
  // outer's log.
  std::shared_ptr<RecordingView> inner = std::make_shared<RecordingView>("inner", Rect(100, 100, 100, 100), log, false);
  Scene() {
    window->setRootView(outer);
    window->makeKeyAndVisible();
    // The subview is added after the window is shown, and hit testing still finds it.
    outer->addSubview(inner);
  }
  // Both samples use touch id 1 and the same point with no clock change between them, so each tap
  // here is quick and stationary.
  void tap(Point p) {
    window->handleTouchSamples({{1, TouchPhase::began, p}});
    window->handleTouchSamples({{1, TouchPhase::ended, p}});
  }
};

}  // namespace

TEST(Touch, DeliveredToTheViewItBeganInAndUpTheResponderChain) {
  testsupport::TestWorld world;
  Scene s;
  s.tap({150, 120});
  // inner does not handle its touches: each reaches outer through the chain.
  EXPECT_EQ(s.log, (std::vector<std::string>{"inner began 1", "outer began 1", "inner ended 1", "outer ended 1"}));
  // The window point (150, 120) less inner's origin (100, 100) gives (50, 20).
  EXPECT_EQ(s.inner->lastLocation, (Point{50, 20}));
  s.log.clear();
  s.tap({10, 10});
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began 1", "outer ended 1"}));
}

TEST(Touch, TheBeginningViewKeepsTheTouchWhereverItMoves) {
  testsupport::TestWorld world;
  Scene s;
  s.window->handleTouchSamples({{1, TouchPhase::began, {10, 10}}});
  // The move ends inside inner, yet outer keeps the touch.
  s.window->handleTouchSamples({{1, TouchPhase::moved, {150, 150}}});
  s.window->handleTouchSamples({{1, TouchPhase::ended, {150, 150}}});
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began 1", "outer moved 1", "outer ended 1"}));
}

TEST(Touch, HitTestingSkipsHiddenTransparentAndUntouchableViews) {
  testsupport::TestWorld world;
  struct Case {
    const char* what;
    void (*change)(View&);
  };
  // Each case spoils a different condition of hit testing on inner, so a tap at its centre must go
  // straight to outer.
  const Case cases[] = {
      {"hidden", [](View& v) { v.setHidden(true); }},
      {"alpha", [](View& v) { v.setAlpha(0.005); }},
      {"no interaction", [](View& v) { v.setUserInteractionEnabled(false); }},
  };
  for (const Case& c : cases) {
    Scene s;
    c.change(*s.inner);
    s.tap({150, 150});
    EXPECT_EQ(s.log.front(), "outer began 1") << c.what;
  }
  Scene s;
  EXPECT_EQ(s.window->hitTest({150, 150}, nullptr), s.inner.get());
  // A point outside the window's 320-point width hits nothing.
  EXPECT_EQ(s.window->hitTest({400, 150}, nullptr), nullptr);
}

TEST(Touch, TapCountsUpForQuickTapsAndADragIsNoTap) {
  testsupport::TestWorld world;
  Scene s;
  s.tap({20, 20});
  EXPECT_EQ(s.outer->lastTapCount, 1);
  // A tap 0.1 s later and two points away counts as the second tap. After a further second the
  // count starts over at 1.
  world.clock().advance(0.1);
  s.tap({22, 21});
  EXPECT_EQ(s.outer->lastTapCount, 2);
  world.clock().advance(1.0);
  s.tap({22, 21});
  EXPECT_EQ(s.outer->lastTapCount, 1);  // too late to continue the taps

  s.window->handleTouchSamples({{1, TouchPhase::began, {20, 300}}});
  // A move of 6 points is taken as a tremble. A move of 40 points ends the tap, and the count
  // stays 0 even after the finger returns to the start.
  s.window->handleTouchSamples({{1, TouchPhase::moved, {26, 300}}});
  EXPECT_EQ(s.outer->lastTapCount, 1);  // small tremble: still a tap
  s.window->handleTouchSamples({{1, TouchPhase::moved, {60, 300}}});
  s.window->handleTouchSamples({{1, TouchPhase::ended, {20, 300}}});
  EXPECT_EQ(s.outer->lastTapCount, 0);  // strayed too far, even though it came back
  world.clock().advance(0.1);
  s.tap({20, 300});
  EXPECT_EQ(s.outer->lastTapCount, 1);  // a drag does not start a double tap
}

TEST(Touch, TwoFingersMakeOneEventWithBothTouches) {
  testsupport::TestWorld world;
  Scene s;
  size_t seen = 0;
  struct Spy : Window {
    using Window::Window;
    std::function<void(const Event&)> onEvent;
    void sendEvent(const Event& e) override {
      // onEvent is called without a check, so it must be set before any touches are sent.
      onEvent(e);
      Window::sendEvent(e);
    }
  };
  auto spy = std::make_shared<Spy>(Rect(0, 0, 320, 480));
  // The spy window takes the scene's outer view as its root, so outer's log records what the spy
  // dispatches.
  spy->setRootView(s.outer);
  spy->makeKeyAndVisible();
  spy->onEvent = [&](const Event& e) { seen = std::max(seen, e.allTouches().size()); };
  spy->handleTouchSamples({{1, TouchPhase::began, {10, 10}}, {2, TouchPhase::began, {50, 10}}});
  spy->handleTouchSamples({{1, TouchPhase::ended, {10, 10}}, {2, TouchPhase::ended, {50, 10}}});
  EXPECT_EQ(seen, 2u);
  // Both points lie outside inner, so outer gets both touches in one call for each phase.
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began 2", "outer ended 2"}));
  EXPECT_EQ(spy->activeTouchCount(), 0u);
}
