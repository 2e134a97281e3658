/*
 * Tests Control's target–action registry and its touch tracking. Touch tests drive the control
 * through a uitest::TouchScene whose press, move, release, cancel and tap deliver touches; most
 * use ControlScene, which puts a 100x50 control at (100,100) and logs each event it sends by name
 * via recordEvents. Most tests create a TestWorld first, and its advance() moves time so two taps
 * count as a double tap or as separate ones. The expected logs fix both which events fire and the
 * order in which the control sends them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchDriver.h"

using namespace ui;
using graphics::Point;
using graphics::Rect;

namespace {

// Names every event a control sends, in order.
std::vector<std::string> recordEvents(Control& control, std::vector<std::string>& log) {
  // Each event flag paired with the short name the log uses, in the order the actions are
  // registered.
  const std::pair<ControlEvents, const char*> names[] = {
      {ControlEvent::touchDown, "down"},           {ControlEvent::touchDownRepeat, "repeat"},
      {ControlEvent::touchDragInside, "inside"},   {ControlEvent::touchDragOutside, "outside"},
      {ControlEvent::touchDragEnter, "enter"},     {ControlEvent::touchDragExit, "exit"},
      {ControlEvent::touchUpInside, "upInside"},   {ControlEvent::touchUpOutside, "upOutside"},
      {ControlEvent::touchCancel, "cancel"},       {ControlEvent::valueChanged, "changed"},
  };
  std::vector<std::string> all;
  for (const auto& [event, name] : names) {
    // Registers with an empty target; the closure captures log by reference, so the log must
    // outlive the control's use of it, and copies the name into a string it owns.
    control.addTarget({}, name, [&log, name = std::string(name)](Control&) { log.push_back(name); }, event);
    all.push_back(name);
  }
  return all;
}

// The control and its recorder are set up in the constructor, so each scene starts with an empty
// log and the control already in the root view.
struct ControlScene : uitest::TouchScene {
  std::shared_ptr<Control> control = std::make_shared<Control>(Rect(100, 100, 100, 50));
  std::vector<std::string> log;
  ControlScene() {
    root->addSubview(control);
    recordEvents(*control, log);
  }
};

}  // namespace

TEST(Control, TheSameTargetAndActionRegisteredTwiceFiresOnce) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  auto control = std::make_shared<Control>(Rect(0, 0, 100, 100));
  scene.root->addSubview(control);
  auto target = std::make_shared<int>(0);
  int firstCalls = 0, secondCalls = 0;
  const auto first = [&](Control&) { ++firstCalls; };
  // The second identical registration is merged into the first, and the third adds touchDown to
  // that same entry rather than making a new one.
  control->addTarget(target, "pressed:", first, ControlEvent::touchUpInside);
  control->addTarget(target, "pressed:", first, ControlEvent::touchUpInside);
  control->addTarget(target, "pressed:", first, ControlEvent::touchDown);  // adds an event to the same one
  control->addTarget(target, "other:", [&](Control&) { ++secondCalls; }, ControlEvent::touchUpInside);

  // Lists each action once, in the order first registered, even though pressed: was added three
  // times.
  EXPECT_EQ(control->actionsForTarget(target, ControlEvent::allEvents),
            (std::vector<std::string>{"pressed:", "other:"}));
  scene.tap({50, 50});
  EXPECT_EQ(firstCalls, 2);  // once for touch down, once for touch up inside
  EXPECT_EQ(secondCalls, 1);

  // Removing only touchDown leaves pressed: on touchUpInside, so the next tap calls it once more,
  // 3 in all.
  control->removeTarget(target, "pressed:", ControlEvent::touchDown);
  scene.tap({50, 50});
  EXPECT_EQ(firstCalls, 3);
  // An empty action with allEvents removes every action of the target, so no event remains
  // registered.
  control->removeTarget(target, "", ControlEvent::allEvents);
  scene.tap({50, 50});
  EXPECT_EQ(firstCalls, 3);
  EXPECT_EQ(secondCalls, 2);
  EXPECT_EQ(control->allControlEvents(), 0u);
}

TEST(Control, MemberFunctionTargetsAreNotKeptAliveAndAreForgottenOnceGone) {
  struct Screen {
    int taps = 0;
    void pressed(Control&) { ++taps; }
  };
  testsupport::TestWorld world;
  auto control = std::make_shared<Control>(Rect(0, 0, 10, 10));
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> weak = screen;
  // The control holds the screen without keeping it alive: after reset the weak pointer expires,
  // which shows nothing else owned it.
  control->addTarget(screen, "pressed:", &Screen::pressed, ControlEvent::touchUpInside);
  control->sendActionsForControlEvents(ControlEvent::touchUpInside);
  EXPECT_EQ(screen->taps, 1);
  screen.reset();
  EXPECT_TRUE(weak.expired());
  // Sending after the screen is gone must not call it; the test then expects the query with an
  // empty target to list nothing.
  control->sendActionsForControlEvents(ControlEvent::touchUpInside);
  EXPECT_TRUE(control->actionsForTarget({}, ControlEvent::allEvents).empty());
}

TEST(Control, TouchUpIsInsideWithinSeventyPointsOfTheBounds) {
  testsupport::TestWorld world;
  struct Case {
    Point release;
    const char* expected;
  };
  // The control spans x 100..200, y 100..150 in the window.
  const Case cases[] = {
      {{150, 125}, "upInside"},  {{199, 149}, "upInside"},  {{260, 125}, "upInside"},
      {{150, 219}, "upInside"},  {{271, 125}, "upOutside"}, {{150, 221}, "upOutside"},
      {{29, 125}, "upOutside"},
  };
  for (const Case& c : cases) {
    ControlScene scene;
    scene.press({150, 125});
    scene.move(c.release);
    scene.release(c.release);
    ASSERT_FALSE(scene.log.empty());
    EXPECT_EQ(scene.log.back(), c.expected) << c.release.x << "," << c.release.y;
    // Whatever the release point, exactly one of upInside and upOutside is sent.
    EXPECT_EQ(std::count(scene.log.begin(), scene.log.end(), "upInside") +
                  std::count(scene.log.begin(), scene.log.end(), "upOutside"),
              1);
  }
}

TEST(Control, HighlightedWhilePressedInsideAndDragEventsOnTheWay) {
  testsupport::TestWorld world;
  ControlScene scene;
  EXPECT_FALSE(scene.control->isHighlighted());
  scene.press({150, 125});
  EXPECT_TRUE(scene.control->isHighlighted());
  EXPECT_TRUE(scene.control->isTracking());
  scene.move({160, 130});
  EXPECT_TRUE(scene.control->isHighlighted());
  // y 300 is beyond 150 + 70, so the touch leaves the area: the log gets outside, then exit for
  // the crossing.
  scene.move({150, 300});  // far below: out
  EXPECT_FALSE(scene.control->isHighlighted());
  EXPECT_FALSE(scene.control->isTouchInside());
  scene.move({150, 310});
  // Coming back inside sends inside, then enter, and highlighting returns.
  scene.move({150, 140});  // back in
  EXPECT_TRUE(scene.control->isHighlighted());
  scene.move({150, 300});
  scene.release({150, 300});
  EXPECT_FALSE(scene.control->isHighlighted());
  EXPECT_FALSE(scene.control->isTracking());
  // Every move sends inside or outside, and a crossing adds enter or exit after it; the release
  // outside ends with upOutside.
  EXPECT_EQ(scene.log, (std::vector<std::string>{"down", "inside", "outside", "exit", "outside", "inside", "enter",
                                                 "outside", "exit", "upOutside"}));
}

TEST(Control, DisabledControlsSendNothingAndPassTheirTouchesOn) {
  testsupport::TestWorld world;
  struct Catcher : View {
    using View::View;
    int began = 0, ended = 0;
    void touchesBegan(const TouchSet&, const Event&) override { ++began; }
    void touchesEnded(const TouchSet&, const Event&) override { ++ended; }
  };
  uitest::TouchScene scene;
  auto catcher = std::make_shared<Catcher>(Rect(0, 0, 320, 480));
  scene.root->addSubview(catcher);
  auto control = std::make_shared<Control>(Rect(100, 100, 100, 50));
  catcher->addSubview(control);
  std::vector<std::string> log;
  recordEvents(*control, log);
  control->setEnabled(false);
  // A disabled control's state is disabled alone, with no other state flag set.
  EXPECT_EQ(control->state(), ControlStates::disabled);

  // The disabled control neither highlights nor sends anything, and its touches reach the catcher
  // beneath it instead.
  scene.press({150, 125});
  EXPECT_FALSE(control->isHighlighted());
  scene.release({150, 125});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(catcher->began, 1);
  EXPECT_EQ(catcher->ended, 1);

  control->setEnabled(true);
  // Without this step the tap below, close after the first touch, would also send touchDownRepeat.
  world.advance(1);  // a new tap, not the second of a double tap
  scene.tap({150, 125});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "upInside"}));
  // began stays 1: once enabled, the control keeps the tap's touches from its superview.
  EXPECT_EQ(catcher->began, 1);  // an enabled control keeps its touches
}

TEST(Control, DisablingWhilePressedEndsTheTrackingWithoutATouchUp) {
  testsupport::TestWorld world;
  ControlScene scene;
  scene.press({150, 125});
  // Disabling mid-press ends tracking, so the release sends nothing and the log holds only down.
  scene.control->setEnabled(false);
  EXPECT_FALSE(scene.control->isHighlighted());
  scene.release({150, 125});
  EXPECT_EQ(scene.log, (std::vector<std::string>{"down"}));
}

TEST(Control, ASecondTapSendsTouchDownRepeatAndCancelSendsCancel) {
  testsupport::TestWorld world;
  ControlScene scene;
  scene.tap({150, 125});
  // A second press 0.1 seconds after a tap sends down, then repeat; cancelling sends cancel and no
  // touch-up.
  world.advance(0.1);
  scene.press({150, 125});
  scene.cancel({150, 125});
  EXPECT_EQ(scene.log, (std::vector<std::string>{"down", "upInside", "down", "repeat", "cancel"}));
  EXPECT_FALSE(scene.control->isHighlighted());
}

TEST(Control, AnActionMayReleaseTheControlOrChangeTheRegistrations) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  auto control = std::make_shared<Control>(Rect(0, 0, 100, 100));
  scene.root->addSubview(control);
  int later = 0;
  // The call below goes through raw because the close action resets control while sending is still
  // running.
  Control* raw = control.get();
  control->addTarget({}, "close", [&](Control& sender) {
    sender.removeTarget({}, "later", ControlEvent::allEvents);
    sender.removeFromSuperview();
    control.reset();
  }, ControlEvent::touchUpInside);
  control->addTarget({}, "later", [&](Control&) { ++later; }, ControlEvent::touchUpInside);
  // close runs first, removes later, detaches the control and drops the test's reference; sending
  // must go on without calling the removed action.
  raw->sendActionsForControlEvents(ControlEvent::touchUpInside);
  EXPECT_EQ(control, nullptr);
  EXPECT_EQ(later, 0);  // removed before its turn came
}

TEST(Control, InterfaceFilesNameEventsByTheirConstants) {
  // Names map to the flag constants, e.g. touchDown 1, touchUpInside 64, touchCancel 256 and
  // valueChanged 4096; matching is case-sensitive and an unknown or empty name gives nullopt.
  EXPECT_EQ(controlEventsNamed("touchUpInside"), 64u);
  EXPECT_EQ(controlEventsNamed("touchDown"), 1u);
  EXPECT_EQ(controlEventsNamed("valueChanged"), 4096u);
  EXPECT_EQ(controlEventsNamed("touchCancel"), 256u);
  EXPECT_EQ(controlEventsNamed("TouchUpInside"), std::nullopt);
  EXPECT_EQ(controlEventsNamed(""), std::nullopt);
}
