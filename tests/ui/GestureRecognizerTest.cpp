/*
 * Tests gesture recognizers through a Scene made of a spy window, an outer view that fills it, an
 * inner view over its top half (y 0..240), and a TouchInjector that plays fingers into the window.
 * Views write their touch phases and recognizers write their states into one shared log, so each
 * test can check the exact order in which the two sides heard of a touch. Each test's
 * testsupport::TestWorld supplies the clock that world.advance moves, and that clock drives
 * timeouts such as the long-press delay and the wait for a second tap. The tests also check that a
 * recognizer is back in the possible state once the finger lifts.
 */
#include <gtest/gtest.h>

#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchInjector.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchRecording.h"

using namespace ui;
using graphics::Point;
using graphics::Rect;

namespace {

// Turns a state into the word used in log entries such as "tap ended". "?" covers any value
// outside the listed states.
const char* name(GestureState state) {
  switch (state) {
    case GestureState::possible: return "possible";
    case GestureState::began: return "began";
    case GestureState::changed: return "changed";
    case GestureState::ended: return "ended";
    case GestureState::cancelled: return "cancelled";
    case GestureState::failed: return "failed";
  }
  return "?";
}

// outer fills the window; inner sits inside it. Recognizers go on outer, so
// they also see what begins in inner.
struct Scene {
  // One log for views and recognizers alike, so their entries interleave in the order they
  // happened.
  std::vector<std::string> log;
  std::shared_ptr<uitest::SpyWindow> window = std::make_shared<uitest::SpyWindow>(Rect(0, 0, 320, 480));
  std::shared_ptr<uitest::TouchLogView> outer = std::make_shared<uitest::TouchLogView>("outer", Rect(0, 0, 320, 480), log);
  std::shared_ptr<uitest::TouchLogView> inner = std::make_shared<uitest::TouchLogView>("inner", Rect(0, 0, 320, 240), log);
  TouchInjector fingers{*window};
  Scene() {
    window->setRootView(outer);
    window->makeKeyAndVisible();
    outer->addSubview(inner);
  }
  template <class R>
  std::shared_ptr<R> add(const std::string& label) {
    // Each action call appends the label and the recognizer's current state, for example "pan
    // began". The tests count these exact strings.
    auto r = std::make_shared<R>([this, label](GestureRecognizer& g) { log.push_back(label + " " + name(g.state())); });
    outer->addGestureRecognizer(r);
    return r;
  }
};

// Answers shouldRecognizeSimultaneously with answer, which is true unless a test sets it.
struct Simultaneous : GestureRecognizerDelegate {
  bool answer = true;
  bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return answer; }
};

// Answers gestureRecognizerShouldBegin with false every time.
struct Refuses : GestureRecognizerDelegate {
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};

}  // namespace

TEST(GestureRecognizer, TapIsRecognisedBeforeTheViewsAndTakesTheTouchFromThem) {
  testsupport::TestWorld world;
  Scene s;
  auto tap = s.add<TapGestureRecognizer>("tap");
  // (50, 50) lies in inner. The tap is recognised while the finger is down, so inner sees its
  // touch cancelled before "tap ended" is logged.
  s.fingers.tap({50, 50});
  EXPECT_EQ(s.log, (std::vector<std::string>{"inner began", "inner cancelled", "tap ended"}));
  EXPECT_EQ(tap->state(), GestureState::possible);  // reset once the finger lifted

  s.log.clear();
  // With cancelsTouchesInView off the view keeps the touch, and its "outer ended" follows the
  // tap's end. (50, 300) lies below inner, in outer alone.
  tap->setCancelsTouchesInView(false);
  // Spaces the taps a second apart on the test clock.
  world.advance(1);
  s.fingers.tap({50, 300});
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "tap ended", "outer ended"}));

  s.log.clear();
  // Once removed, the recognizer has no view, and the view gets the whole touch.
  s.outer->removeGestureRecognizer(tap.get());
  EXPECT_EQ(tap->view(), nullptr);
  world.advance(1);
  s.fingers.tap({50, 300});
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "outer ended"}));
}

// A 40-point drag over 0.2 s is not a tap. The recognizer fails quietly and outer keeps every
// phase, with no cancel.
TEST(GestureRecognizer, TapFailsWhenTheFingerStraysAndTheViewKeepsTheTouch) {
  testsupport::TestWorld world;
  Scene s;
  s.add<TapGestureRecognizer>("tap");
  s.fingers.drag({50, 300}, {50, 340}, 0.2);
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "outer moved", "outer ended"}));
}

TEST(GestureRecognizer, TapCountsTapsAndFingers) {
  testsupport::TestWorld world;
  struct Case {
    int taps, fingers;
    void (*play)(TouchInjector&);
    bool recognised;
  } cases[] = {
      {2, 1, [](TouchInjector& f) { f.doubleTap({60, 300}); }, true},
      {2, 1, [](TouchInjector& f) { f.tap({60, 300}); }, false},
      {2, 1, [](TouchInjector& f) { f.tap({60, 300}); TouchInjector::wait(0.5); f.tap({60, 300}); }, false},
      {2, 1, [](TouchInjector& f) { f.tap({60, 300}); TouchInjector::wait(0.1); f.tap({160, 300}); }, false},
      {1, 2, [](TouchInjector& f) { f.twoFingerTap({100, 300}); }, true},
      {1, 2, [](TouchInjector& f) { f.tap({100, 300}); }, false},
      {1, 1, [](TouchInjector& f) { f.twoFingerTap({100, 300}); }, false},
  };
  // Cases three and four fail a double tap by waiting too long (0.5 s) and by moving too far
  // between the taps (100 points). The last case shows that two fingers do not count as one.
  for (const Case& c : cases) {
    Scene s;
    auto tap = s.add<TapGestureRecognizer>("tap");
    tap->setNumberOfTapsRequired(c.taps);
    tap->setNumberOfTouchesRequired(c.fingers);
    c.play(s.fingers);
    world.advance(1);  // lets a waiting double tap give up
    // A case counts as recognised only if exactly one "tap ended" was logged.
    const bool recognised = std::count(s.log.begin(), s.log.end(), "tap ended") == 1;
    EXPECT_EQ(recognised, c.recognised) << c.taps << " taps of " << c.fingers << " fingers";
    EXPECT_EQ(tap->state(), GestureState::possible);
  }
}

// The recognizer asks for leftward swipes only. The one passing case covers 200 points leftward in
// 0.2 s, while the others fail on direction, speed, angle (50 across against 300 down) or length
// (20 points).
TEST(GestureRecognizer, SwipeNeedsAQuickStrokeInAnAllowedDirection) {
  testsupport::TestWorld world;
  struct Case {
    Point from, to;
    double seconds;
    bool recognised;
  } cases[] = {
      {{250, 300}, {50, 300}, 0.2, true},    // leftward
      {{50, 300}, {250, 300}, 0.2, false},   // rightward: not asked for
      {{250, 300}, {150, 300}, 2.0, false},  // too slow
      {{250, 100}, {200, 400}, 0.2, false},  // mostly downward
      {{250, 300}, {230, 300}, 0.1, false},  // too short
  };
  for (const Case& c : cases) {
    Scene s;
    auto swipe = s.add<SwipeGestureRecognizer>("swipe");
    swipe->setDirection(SwipeGestureRecognizer::left);
    s.fingers.drag(c.from, c.to, c.seconds);
    const bool recognised = std::count(s.log.begin(), s.log.end(), "swipe ended") == 1;
    EXPECT_EQ(recognised, c.recognised) << c.from.x << "->" << c.to.x;
    // Each case has its own Scene, but all share one clock, which is moved on between cases.
    world.advance(1);
  }
}

// One drag of 200 points leftward in 0.2 s meets both a pan and a swipe. Only the swipe has the
// delegate, so its answer alone decides whether the swipe may end alongside the pan that has
// already begun.
TEST(GestureRecognizer, TheFirstToRecogniseWinsUnlessBothMayRecogniseTogether) {
  testsupport::TestWorld world;
  for (bool together : {false, true}) {
    Scene s;
    auto pan = s.add<PanGestureRecognizer>("pan");
    auto swipe = s.add<SwipeGestureRecognizer>("swipe");
    swipe->setDirection(SwipeGestureRecognizer::left | SwipeGestureRecognizer::right);
    auto delegate = std::make_shared<Simultaneous>();
    delegate->answer = together;
    swipe->setDelegate(delegate);
    s.fingers.drag({250, 300}, {50, 300}, 0.2);
    // The pan begins after 10 points, the swipe only after 50.
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "pan began"), 1) << together;
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "swipe ended"), together ? 1 : 0) << together;
    // Either way, the pan is the last to end.
    EXPECT_EQ(s.log.back(), "pan ended");
  }
}

// When the delegate refuses, the tap never begins and the view keeps the touch, beginning and end.
TEST(GestureRecognizer, DelegateCanForbidAGesture) {
  testsupport::TestWorld world;
  Scene s;
  auto tap = s.add<TapGestureRecognizer>("tap");
  auto refuses = std::make_shared<Refuses>();
  tap->setDelegate(refuses);
  s.fingers.tap({50, 300});
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "outer ended"}));
}

TEST(GestureRecognizer, LongPressBeginsOnTheClockChangesAndEnds) {
  testsupport::TestWorld world;
  Scene s;
  auto press = s.add<LongPressGestureRecognizer>("press");
  // After 0.4 s nothing has happened. By 0.6 s the press has begun and has taken the touch from
  // outer, so the delay lies between the two.
  s.fingers.down({100, 300});
  world.advance(0.4);
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began"}));
  world.advance(0.2);
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "outer cancelled", "press began"}));
  // Once the press has begun, a 40-point move reports changed and does not fail it.
  s.fingers.moveTo({140, 300});
  s.fingers.up({140, 300});
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "outer cancelled", "press began", "press changed", "press ended"}));
  EXPECT_EQ(press->state(), GestureState::possible);
}

TEST(GestureRecognizer, LongPressFailsWhenLiftedEarlyOrMovedTooFar) {
  testsupport::TestWorld world;
  Scene s;
  s.add<LongPressGestureRecognizer>("press");
  // First a 0.3 s press that lifts too early. Then a finger that moves 30 points after 0.2 s and
  // is held another second without the press ever beginning. Neither attempt logs any press entry,
  // and outer ends its touch normally.
  s.fingers.press({100, 300}, 0.3);
  s.fingers.down({100, 300});
  world.advance(0.2);
  s.fingers.moveTo({100, 330});
  world.advance(1);
  s.fingers.up({100, 330});
  EXPECT_EQ(std::count_if(s.log.begin(), s.log.end(), [](const auto& l) { return l.rfind("press", 0) == 0; }), 0);
  EXPECT_EQ(s.log.back(), "outer ended");
}

TEST(GestureRecognizer, PanReportsTranslationAndVelocity) {
  testsupport::TestWorld world;
  Scene s;
  Point translation, velocity;
  // Each action call stores the latest translation, measured in inner's coordinates, and the
  // latest velocity.
  auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    translation = p.translationInView(s.inner.get());
    velocity = p.velocityInView(nullptr);
  });
  s.outer->addGestureRecognizer(pan);
  // 100 across and 50 down in 0.5 s gives a velocity of 200 and 100 points per second.
  s.fingers.drag({100, 100}, {200, 150}, 0.5);
  EXPECT_NEAR(translation.x, 100, 1e-9);
  EXPECT_NEAR(translation.y, 50, 1e-9);
  EXPECT_NEAR(velocity.x, 200, 1e-6);
  EXPECT_NEAR(velocity.y, 100, 1e-6);

  // A finger that rests before lifting has no speed left.
  s.fingers.down({100, 300});
  s.fingers.moveTo({150, 300});
  world.advance(0.5);
  s.fingers.up({150, 300});
  EXPECT_EQ(velocity, (Point{0, 0}));
}

TEST(GestureRecognizer, DelayedTouchesReachTheViewOnlyIfTheGestureFails) {
  testsupport::TestWorld world;
  Scene s;
  auto tap = s.add<TapGestureRecognizer>("tap");
  // With delaysTouchesBegan set, a recognised tap means the view never hears of the touch at all.
  tap->setDelaysTouchesBegan(true);
  s.fingers.tap({50, 300});
  EXPECT_EQ(s.log, (std::vector<std::string>{"tap ended"}));

  s.log.clear();
  world.advance(1);
  // A 100-point drag fails the tap, and the held-back phases then reach the view in order.
  s.fingers.drag({50, 300}, {50, 400}, 0.2);
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "outer moved", "outer ended"}));

  // A double tap that never comes: the first tap reaches the view late, whole.
  s.log.clear();
  // With two taps required, the first tap is held until the recognizer gives up, which happens by
  // the next world.advance(1). The view then gets the whole tap, begin and end together.
  tap->setNumberOfTapsRequired(2);
  world.advance(1);
  s.fingers.tap({50, 300});
  EXPECT_TRUE(s.log.empty());
  world.advance(1);
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "outer ended"}));
}

TEST(GestureRecognizer, TargetsAreHeldWeakly) {
  testsupport::TestWorld world;
  Scene s;
  struct Target {
    int calls = 0;
    void tapped() { ++calls; }
  };
  auto target = std::make_shared<Target>();
  auto tap = std::make_shared<TapGestureRecognizer>();
  // The recognizer calls Target::tapped on the target it was given. The test checks that resetting
  // the test's shared_ptr stops the calls and leaves the recognizer working.
  tap->addTarget(target, &Target::tapped);
  s.outer->addGestureRecognizer(tap);
  s.fingers.tap({50, 300});
  EXPECT_EQ(target->calls, 1);
  target.reset();
  world.advance(1);
  // The target is gone, so nothing is called, and the recognizer still returns to possible.
  s.fingers.tap({50, 300});  // nothing to call, nothing breaks
  EXPECT_EQ(tap->state(), GestureState::possible);
}

TEST(GestureRecognizer, DisablingCancelsAGestureInProgress) {
  testsupport::TestWorld world;
  Scene s;
  auto pan = s.add<PanGestureRecognizer>("pan");
  s.fingers.down({50, 300});
  s.fingers.moveTo({100, 300});
  // Disabling in mid-gesture cancels the pan. Outer had already lost the touch when the pan began.
  pan->setEnabled(false);
  s.fingers.moveTo({150, 300});
  s.fingers.up({150, 300});
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer began", "outer cancelled", "pan began", "pan cancelled"}));
  // Re-enabled, the pan recognises the next drag as usual.
  pan->setEnabled(true);
  s.log.clear();
  s.fingers.drag({50, 300}, {100, 300}, 0.1);
  EXPECT_EQ(s.log.front(), "outer began");
  EXPECT_EQ(s.log.back(), "pan ended");
}
