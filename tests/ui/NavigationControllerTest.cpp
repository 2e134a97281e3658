/*
 * Drives a navigation controller in the fixture's window and checks the life-cycle calls that
 * pushes and pops make, the layout of the bar and the top screen, the bar's items and back button,
 * and the screens it refuses. Most tests start from showNavigation, which installs a logging root
 * and clears the log, so each expectation lists only the calls made by the step under test.
 * Animated steps are checked right after the call, when only the will calls have run, and again
 * after settleMotion has let the motion end.
 */
#include <gtest/gtest.h>

#include "platform/ui/AnimationEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "tests/ui/ScreenTesting.h"

using namespace ui;
using graphics::Rect;
using uitest::CallLog;

namespace {

class NavigationControllerTest : public uitest::ScreenFixture {
 protected:
  // Sets both fields and shows the controller so the root gets its first calls, then clears the
  // log; it returns the same object that is stored in navigation.
  std::shared_ptr<NavigationController> showNavigation() {
    root = screen("root");
    navigation = std::make_shared<NavigationController>(root);
    show(navigation);
    log.clear();
    return navigation;
  }

  std::shared_ptr<uitest::LoggingScreen> root;
  std::shared_ptr<NavigationController> navigation;
};

TEST_F(NavigationControllerTest, PushAndPopMakeTheCallsInThePlatformsOrder) {
  struct Case {
    const char* name;
    bool animated;
  };
  // Each pass builds a fresh controller, so the two runs share no state; without animation all
  // five calls are made before push returns.
  for (const Case& c : {Case{"animated", true}, Case{"at once", false}}) {
    SCOPED_TRACE(c.name);
    showNavigation();
    auto next = screen("next");
    navigation->pushViewController(next, c.animated);
    const CallLog begun{"next didLoad", "root willDisappear", "next willAppear"};
    if (c.animated) {
      EXPECT_EQ(log, begun) << "the did calls wait for the motion";
      EXPECT_TRUE(navigation->isTransitioning());
      settleMotion();
    }
    EXPECT_EQ(log, (CallLog{"next didLoad", "root willDisappear", "next willAppear", "root didDisappear",
                            "next didAppear"}));
    EXPECT_EQ(root->view()->superview(), nullptr) << "the covered screen leaves the controller's view";

    log.clear();
    EXPECT_EQ(navigation->popViewController(c.animated), next);
    if (c.animated) {
      EXPECT_EQ(log, (CallLog{"next willDisappear", "root willAppear"}));
      // Part way through the pop the screen still reports its navigation controller; only after
      // the motion does that become null.
      EXPECT_EQ(next->navigationController(), navigation.get()) << "still held while it moves out";
      settleMotion();
    }
    EXPECT_EQ(log, (CallLog{"next willDisappear", "root willAppear", "next didDisappear", "root didAppear"}));
    EXPECT_EQ(next->navigationController(), nullptr);
    EXPECT_EQ(next->view()->superview(), nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
  }
}

TEST_F(NavigationControllerTest, PopToRootTellsOnlyTheTopAndTheRoot) {
  showNavigation();
  auto second = screen("second"), third = screen("third");
  navigation->pushViewController(second, false);
  navigation->pushViewController(third, false);
  log.clear();
  // Only the top screen and the root are told about the animated pop to root; second is never
  // shown and gets no calls, yet it is first in the returned list, in stack order.
  const auto removed = navigation->popToRootViewController(true);
  settleMotion();
  EXPECT_EQ(removed, (std::vector<std::shared_ptr<ViewController>>{second, third}));
  EXPECT_EQ(log, (CallLog{"third willDisappear", "root willAppear", "third didDisappear", "root didAppear"}));
  EXPECT_EQ(second->parentViewController(), nullptr);
  EXPECT_EQ(navigation->popViewController(true), nullptr) << "the root stays";
}

TEST_F(NavigationControllerTest, APushDuringAMotionEndsThatMotionFirst) {
  showNavigation();
  auto second = screen("second"), third = screen("third");
  navigation->pushViewController(second, true);
  // The second push arrives while the first is still moving; the log shows the first push's did
  // calls before third is loaded.
  navigation->pushViewController(third, true);
  settleMotion();
  EXPECT_EQ(log, (CallLog{"second didLoad", "root willDisappear", "second willAppear", "root didDisappear",
                          "second didAppear", "third didLoad", "second willDisappear", "third willAppear",
                          "second didDisappear", "third didAppear"}));
  EXPECT_EQ(navigation->topViewController(), third.get());
}

TEST_F(NavigationControllerTest, ScreensPushedOffScreenGetNoCallsUntilShown) {
  root = screen("root");
  navigation = std::make_shared<NavigationController>(root);
  // The controller is not yet in a window, so the push logs nothing until show.
  navigation->pushViewController(screen("next"), true);
  EXPECT_TRUE(log.empty());
  show(navigation);
  EXPECT_EQ(log, (CallLog{"next didLoad", "next willAppear", "next didAppear"})) << "the covered root is not even loaded";
}

TEST_F(NavigationControllerTest, BarSitsBelowTheStatusBarAndTheTopScreenGetsTheRest) {
  showNavigation();
  const auto& bar = navigation->navigationBar();
  // The status bar takes the top 20 points and the bar 44, so the root starts at 64 and gets 480 -
  // 64 = 416.
  EXPECT_EQ(bar->frame(), Rect(0, 20, 320, 44));
  EXPECT_EQ(root->view()->frame(), Rect(0, 64, 320, 416));

  navigation->setNavigationBarHidden(true, false);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(root->view()->frame(), Rect(0, 0, 320, 480)) << "full height without the bar";

  // As the reader leaves it: status bar and navigation bar hidden; the shelf
  // shows the status bar first, then the navigation bar.
  Application::shared().setStatusBarHidden(true);
  navigation->setNavigationBarHidden(false, false);
  // With the status bar hidden the bar moves up to y 0, and the root gets 480 - 44 = 436 from y
  // 44.
  EXPECT_EQ(bar->frame(), Rect(0, 0, 320, 44));
  EXPECT_EQ(root->view()->frame(), Rect(0, 44, 320, 436));
  // After the status bar is shown again, a frame set by hand on the bar is kept.
  Application::shared().setStatusBarHidden(false, true);
  bar->setFrame({0, 20, 320, 44});
  EXPECT_EQ(bar->frame().y(), 20);
}

TEST_F(NavigationControllerTest, HidingTheBarAnimatedSlidesItAway) {
  showNavigation();
  const auto& bar = navigation->navigationBar();
  // Hidden is reported at once and the root takes the whole window at once, while the bar itself
  // stays visible until its slide ends.
  navigation->setNavigationBarHidden(true, true);
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_FALSE(bar->isHidden()) << "still in sight while it slides";
  EXPECT_EQ(root->view()->frame(), Rect(0, 0, 320, 480));
  settleMotion();
  EXPECT_TRUE(bar->isHidden());
  // Showing unhides the bar straight away so it can slide back in; once settled, both frames match
  // the shown layout.
  navigation->setNavigationBarHidden(false, true);
  EXPECT_FALSE(bar->isHidden());
  settleMotion();
  EXPECT_EQ(bar->frame(), Rect(0, 20, 320, 44));
  EXPECT_EQ(root->view()->frame(), Rect(0, 64, 320, 416));
}

TEST_F(NavigationControllerTest, BarShowsTheTopScreensItemAndABackButtonWhenThereIsOneBelow) {
  showNavigation();
  const auto& bar = navigation->navigationBar();
  EXPECT_EQ(bar->backButton(), nullptr);
  ASSERT_NE(bar->titleLabel(), nullptr);
  EXPECT_EQ(bar->titleLabel()->text(), "root");

  auto next = screen("next");
  navigation->pushViewController(next, false);
  ASSERT_NE(bar->backButton(), nullptr);
  // With a screen below, the back button carries that screen's title.
  EXPECT_EQ(bar->backButton()->currentTitle(), "root");
  EXPECT_EQ(bar->titleLabel()->text(), "next");
  EXPECT_EQ(bar->backButton()->frame().x(), NavigationBar::kSideMargin);

  // A screen's own buttons, made after it was pushed, show at once and keep
  // their size, centred in the bar's height.
  auto left = std::make_shared<Button>(Rect(0, 7, 40, 30));
  auto right = std::make_shared<View>(Rect(60, 0, 100, 44));
  auto title = std::make_shared<View>(Rect(0, 0, 120, 44));
  next->navigationItem().setLeftView(left);
  next->navigationItem().setRightView(right);
  next->navigationItem().setTitleView(title);
  EXPECT_EQ(bar->backButton(), nullptr) << "a left view takes the back button's place";
  EXPECT_EQ(left->superview(), bar.get());
  // The left button keeps its 30-point height and is centred in the 44-point bar: (44 - 30) / 2 =
  // 7.
  EXPECT_EQ(left->frame(), Rect(5, 7, 40, 30));
  EXPECT_EQ(right->frame(), Rect(215, 0, 100, 44));
  // Centred, the 120-wide title would span 100 to 220 and overlap the right view, which starts at
  // 215, so it is placed from 87 to 207.
  EXPECT_EQ(title->frame(), Rect(87, 0, 120, 44)) << "moved left of the right view, which leaves no room at the centre";

  next->navigationItem().setLeftView(nullptr);
  ASSERT_NE(bar->backButton(), nullptr);
  const Rect back = bar->backButton()->frame();
  // The back button's frame is in the bar's coordinates and the bar sits at y 20 in the window, so
  // 20 is added for the tap.
  tap({back.midX(), 20 + back.midY()});
  settleMotion();
  EXPECT_EQ(navigation->topViewController(), root.get()) << "the back button pops";
  EXPECT_EQ(right->superview(), nullptr) << "the popped screen's views leave the bar";
}

TEST_F(NavigationControllerTest, ALayerTransitionOnItsViewShowsTheNextChange) {
  showNavigation();
  auto reader = screen("reader");
  navigation->pushViewController(reader, false);
  // The window draws the pushed reader once before the transition is added and the pop is made.
  window->render();
  ui::Transition reveal{TransitionType::reveal, TransitionSubtype::fromLeft, 0.4, TimingFunction::easeIn()};
  navigation->view()->layer().addAnimation(reveal, "");
  navigation->popViewController(false);
  EXPECT_EQ(navigation->topViewController(), root.get()) << "the pop itself is at once";
  // At 0.2 seconds into the 0.4-second reveal, the engine update shows a partly run transition in
  // the presentation state; after settling, none remains.
  world.advance(0.2);
  AnimationEngine::shared().update();
  const auto& shown = navigation->view()->layer().presentation().transition;
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->type, TransitionType::reveal);
  EXPECT_GT(shown->progress, 0.0);
  EXPECT_LT(shown->progress, 1.0);
  settleMotion();
  EXPECT_FALSE(navigation->view()->layer().presentation().transition.has_value());
}

TEST_F(NavigationControllerTest, RefusesScreensItCannotTake) {
  showNavigation();
  // A null screen and the root, which is already on the stack, are both ignored: the stack keeps
  // one screen and nothing is logged.
  navigation->pushViewController(nullptr, false);
  navigation->pushViewController(root, false);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_TRUE(log.empty());
}

}  // namespace
