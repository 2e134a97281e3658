/*
 * Checks that a TapDetectingWindow tells its observer about a lone single-finger tap that began
 * inside the observed view, and that touches still reach views as usual. The observer gets the
 * point as two %f strings in the view's coordinates. Each test builds a Scene and feeds raw touch
 * batches through handleTouchSamples. Between taps the tests advance the shared test clock by a
 * second, which keeps successive taps far apart in time.
 */
#include <gtest/gtest.h>

#include "components/PopoverPanel.h"
#include "reader/TapDetectingWindow.h"
#include "tests/support/TestEnvironment.h"

using graphics::Point;
using graphics::Rect;
using ui::TouchPhase;
using ui::TouchSample;

namespace {

// Keeps every forwarded point list in call order, so one EXPECT_EQ checks the whole history,
// including that nothing was sent.
struct Observer : TapDetectingWindowDelegate {
  std::vector<std::vector<std::string>> taps;
  void userDidTapView(const std::vector<std::string>& p) override { taps.push_back(p); }
};

// A window whose root is a page area with a button-like child; the observed
// view is the page area, placed at (0, 20) so that window and view coordinates differ.
struct Scene {
  // The window fills the screen at the origin, so window and root coordinates are the same.
  std::shared_ptr<TapDetectingWindow> window = std::make_shared<TapDetectingWindow>(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect(0, 0, 320, 480));
  // A window point maps to the page by subtracting (0, 20). For example, a tap at (100.25, 84.5)
  // is reported as (100.25, 64.5).
  std::shared_ptr<ui::View> page = std::make_shared<ui::View>(Rect(0, 20, 320, 400));
  // In window coordinates the control covers x 10 to 60 and y 30 to 60, so the tap at (20, 40)
  // lands on it.
  std::shared_ptr<ui::View> control = std::make_shared<ui::View>(Rect(10, 10, 50, 30));
  std::shared_ptr<Observer> observer = std::make_shared<Observer>();
  Scene() {
    window->setRootView(root);
    window->makeKeyAndVisible();
    root->addSubview(page);
    page->addSubview(control);
    window->setViewToObserve(page);
    window->setControllerThatObserves(observer);
  }
  // Each call is one batch of samples, given as touch id, phase and window point. Samples in the
  // same batch are separate fingers at the same moment.
  void send(std::vector<TouchSample> samples) { window->handleTouchSamples(samples); }
  // Touch id 1 begins and ends at the same point, with no clock advance between, so the tap takes
  // zero time.
  void tap(Point p) {
    send({{1, TouchPhase::began, p}});
    send({{1, TouchPhase::ended, p}});
  }
};

}  // namespace

TEST(TapDetectingWindow, ForwardsOnlyLoneSingleTapsThatBeganInTheObservedView) {
  testsupport::TestWorld world;
  struct Case {
    const char* what;
    void (*act)(Scene&, testsupport::TestWorld&);
    std::vector<std::vector<std::string>> expected;
  };
  const Case cases[] = {
      {"single tap, as %f strings in the view's coordinates",
       [](Scene& s, testsupport::TestWorld&) { s.tap({100.25, 84.5}); },
       {{"100.250000", "64.500000"}}},
      {"tap on a control inside the view also reaches the observer",
       [](Scene& s, testsupport::TestWorld&) { s.tap({20, 40}); },
       {{"20.000000", "20.000000"}}},
      {"double tap: only the first",
       [](Scene& s, testsupport::TestWorld& w) {
         // The second tap comes 0.1 s later at the same spot. Only the first of the pair may be
         // forwarded.
         s.tap({50, 100});
         w.clock().advance(0.1);
         s.tap({50, 100});
       },
       {{"50.000000", "80.000000"}}},
      {"two-finger tap: nothing",
       [](Scene& s, testsupport::TestWorld&) {
         // Two ids in one batch make a two-finger touch, so neither finger counts as a single tap.
         s.send({{1, TouchPhase::began, {50, 100}}, {2, TouchPhase::began, {90, 100}}});
         s.send({{1, TouchPhase::ended, {50, 100}}, {2, TouchPhase::ended, {90, 100}}});
       },
       {}},
      {"began outside the view, ended inside: nothing",
       [](Scene& s, testsupport::TestWorld&) {
         // The touch begins at window y 5, above the page's top edge at y 20.
         s.send({{1, TouchPhase::began, {50, 5}}});
         s.send({{1, TouchPhase::ended, {50, 30}}});
       },
       {}},
      {"began just outside the view, ended inside within tap slop: nothing",
       [](Scene& s, testsupport::TestWorld&) {
         // The touch begins 3 points above the page and ends 3 points inside it. The whole move is
         // only 6 points.
         s.send({{1, TouchPhase::began, {50, 17}}});
         s.send({{1, TouchPhase::ended, {50, 23}}});
       },
       {}},
      {"began just inside the view, ended outside within tap slop: forwarded",
       [](Scene& s, testsupport::TestWorld&) {
         // The reported point is where the touch ended, unclamped, so it lies above the view at y
         // -3.
         s.send({{1, TouchPhase::began, {50, 23}}});
         s.send({{1, TouchPhase::ended, {50, 17}}});
       },
       {{"50.000000", "-3.000000"}}},
      {"a drag is no tap",
       [](Scene& s, testsupport::TestWorld&) {
         // The touch travels 200 points across the page, so it is no longer a tap.
         s.send({{1, TouchPhase::began, {250, 200}}});
         s.send({{1, TouchPhase::moved, {150, 200}}});
         s.send({{1, TouchPhase::ended, {50, 200}}});
       },
       {}},
      {"a touch still down: nothing",
       [](Scene& s, testsupport::TestWorld&) { s.send({{1, TouchPhase::began, {50, 100}}}); },
       {}},
  };
  // Each case gets a fresh Scene but shares one world, whose clock moves on a second after every
  // case.
  for (const Case& c : cases) {
    Scene s;
    c.act(s, world);
    EXPECT_EQ(s.observer->taps, c.expected) << c.what;
    world.clock().advance(1);
  }
}

TEST(TapDetectingWindow, WithoutAnObserverOrAfterItIsGoneEventsStillDispatch) {
  testsupport::TestWorld world;
  Scene s;
  struct Counting : ui::View {
    using View::View;
    int ended = 0;
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override { ++ended; }
  };
  // The frame is in the page's coordinates, so in the window the view covers x 100 to 150 and y
  // 120 to 170. A tap at (110, 130) hits it.
  auto counting = std::make_shared<Counting>(Rect(100, 100, 50, 50));
  s.page->addSubview(counting);
  // The observer counts its calls where the test still sees them after it is gone.
  struct Counted : TapDetectingWindowDelegate {
    std::shared_ptr<int> calls;
    void userDidTapView(const std::vector<std::string>&) override { ++*calls; }
  };
  auto calls = std::make_shared<int>(0);
  auto reader = std::make_shared<Counted>();
  reader->calls = calls;
  // Replaces the Scene's Observer, so only the Counted delegate sees these taps.
  s.window->setControllerThatObserves(reader);
  s.tap({110, 130});
  ASSERT_EQ(*calls, 1);
  EXPECT_EQ(counting->ended, 1);

  world.clock().advance(1);
  // The window keeps no strong reference, so the delegate dies here and controllerThatObserves
  // returns null afterwards.
  reader.reset();  // the reader has been destroyed
  s.tap({110, 130});
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(counting->ended, 2);
  EXPECT_EQ(s.window->controllerThatObserves(), nullptr);

  world.clock().advance(1);
  // An empty weak_ptr is set explicitly, and the view must still receive its touch end.
  s.window->setControllerThatObserves(std::weak_ptr<TapDetectingWindowDelegate>());
  s.tap({110, 130});
  EXPECT_EQ(counting->ended, 3);
}

TEST(TapDetectingWindow, TapsOnAPanelInTheViewAndTheTapThatClosesItAreNotForwarded) {
  testsupport::TestWorld world;
  Scene s;
  auto listener = std::make_shared<PopoverPanelDelegate>();
  auto content = std::make_shared<ui::View>(Rect(0, 0, 200, 120));
  // The panel is anchored at (245, 380) in the page's coordinates.
  auto panel = PopoverPanel::showContentAtPoint({245, 380}, s.page, content, listener);
  world.advance(1);
  const Rect frame = panel->panelFrame();  // in the page's coordinates
  // The frame is in page coordinates, so 20 is added to reach window coordinates.
  s.tap({frame.midX(), frame.midY() + 20});  // on the panel
  // In the page this point is (300, 80), which lies outside the panel.
  s.tap({300, 100});                         // outside: closes it
  EXPECT_TRUE(s.observer->taps.empty());
  EXPECT_TRUE(panel->isDismissed());
  world.advance(1);
  // In window coordinates this point is (300, 120), which the page reports as (300, 100).
  s.tap({300, 120});  // the panel has gone: the page's taps are forwarded again
  EXPECT_EQ(s.observer->taps, (std::vector<std::vector<std::string>>{{"300.000000", "100.000000"}}));
}
