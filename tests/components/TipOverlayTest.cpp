/*
 * Tests an overlay that covers a view with a tip (text, a custom view or a spinner) and takes
 * itself away again. Time is driven by `TestWorld::advance`, so delays and fades are checked at
 * exact moments: the tip shows until its delay ends, fades once it has passed, and is removed and
 * reported to its delegate `kFadeDuration` later. Other tests check that two overlays keep
 * separate clocks and that a released overlay's pending hide does nothing. They also check that a
 * spinner leaves no timer behind, which modes let taps through to controls underneath, and that
 * the panel renders dark over a light page.
 */
#include <gtest/gtest.h>

#include "components/TipOverlay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct Watcher : TipOverlayDelegate {
  int hidden = 0;
  void tipOverlayWasHidden(TipOverlay&) override { ++hidden; }
};

}  // namespace

TEST(TipOverlay, TextTipShowsOverItsViewAndLeavesAfterItsDelay) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 480));
  auto watcher = std::make_shared<Watcher>();
  // The overlay joins `screen` and takes its full 320 x 480 bounds.
  auto tip = TipOverlay::over(screen);
  tip->setDelegate(watcher);
  tip->setCustomView(std::make_shared<ui::ImageView>());
  tip->setMode(TipOverlay::Mode::customView);
  tip->setLabelText("书签已存在.");
  tip->show(true);
  tip->hideAfterDelay(1.0);
  EXPECT_EQ(tip->superview(), screen.get());
  EXPECT_EQ(tip->bounds().size, (graphics::Size{320, 480}));
  EXPECT_EQ(tip->alpha(), 1.0);

  // At 0.9 the one-second delay has not run out; at 1.1 it has, so fading has begun.
  world.advance(0.9);
  EXPECT_TRUE(tip->isShowing());
  EXPECT_EQ(tip->superview(), screen.get());
  world.advance(0.2);  // the delay is over: fading out
  EXPECT_FALSE(tip->isShowing());
  world.advance(TipOverlay::kFadeDuration);
  EXPECT_EQ(tip->superview(), nullptr);
  // Told exactly once, after the removal.
  EXPECT_EQ(watcher->hidden, 1);
}

TEST(TipOverlay, TwoTipsInARowAreTwoOverlaysEachHiddenOnItsOwnClock) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 480));
  auto first = TipOverlay::over(screen);
  first->setLabelText("一");
  first->show(true);
  first->hideAfterDelay(1.0);
  world.advance(0.5);
  auto second = TipOverlay::over(screen);
  second->setLabelText("二");
  second->show(true);
  second->hideAfterDelay(1.0);
  // Time is now 1.1 plus the fade. The first tip's delay ended at 1.0, so it is gone, but the
  // second's delay runs until 1.5, so it stays.
  world.advance(0.6 + TipOverlay::kFadeDuration);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(second->superview(), screen.get());
  world.advance(0.5);
  EXPECT_EQ(second->superview(), nullptr);
}

TEST(TipOverlay, AnOverlayGoneBeforeItsDelayIsNotTouched) {
  testsupport::TestWorld world;
  auto watcher = std::make_shared<Watcher>();
  // Never added to any view; the pending hide must not keep it alive or tell the watcher.
  auto tip = std::make_shared<TipOverlay>();
  tip->setDelegate(watcher);
  tip->show(false);
  tip->hideAfterDelay(1.0);
  std::weak_ptr<TipOverlay> gone = tip;
  tip.reset();
  world.advance(2);
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(watcher->hidden, 0);
}

TEST(TipOverlay, SpinnerTurnsWhileShownAndRestsOnceHidden) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 480));
  auto spinner = TipOverlay::showSpinnerOn(screen, true);
  EXPECT_EQ(spinner->superview(), screen.get());
  EXPECT_EQ(spinner->mode(), TipOverlay::Mode::indeterminate);
  EXPECT_TRUE(spinner->isShowing());
  EXPECT_TRUE(spinner->labelText().empty());
  // Hiding without animation removes it at once, before the fade-in has finished.
  spinner->hide(false);
  EXPECT_EQ(spinner->superview(), nullptr);
  world.advance(1);  // the fade-in ends
  EXPECT_FALSE(foundation::RunLoop::main().nextFireDate().has_value()) << "no timer left running for it";
}

TEST(TipOverlay, ATipLetsTapsThroughToTheControlsUnderItWhileTheSpinnerHoldsThem) {
  struct Case {
    TipOverlay::Mode mode;
    int tapsThrough;
  };
  // Text and custom-view tips pass the tap to the button; the spinner swallows it.
  for (const auto& [mode, tapsThrough] : {Case{TipOverlay::Mode::text, 1}, Case{TipOverlay::Mode::customView, 1},
                                          Case{TipOverlay::Mode::indeterminate, 0}}) {
    testsupport::TestWorld world;
    auto window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
    auto screen = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 480));
    window->setRootView(screen);
    window->makeKeyAndVisible();
    // Under the middle of the panel, where the tip's text shows.
    auto button = std::make_shared<ui::Button>(graphics::Rect(110, 220, 100, 40));
    screen->addSubview(button);
    int taps = 0;
    button->addTarget({}, "close", [&](ui::Control&) { ++taps; }, ui::ControlEvent::touchUpInside);
    auto tip = TipOverlay::over(screen);
    tip->setCustomView(std::make_shared<ui::ImageView>());
    tip->setMode(mode);
    tip->setLabelText("页面加载失败");
    tip->show(false);
    window->layoutIfNeeded();
    // The screen's centre, which is inside the button (110 to 210, 220 to 260); a tap must not
    // dismiss the tip.
    ui::TouchInjector(*window).tap({160, 240});
    EXPECT_EQ(taps, tapsThrough) << static_cast<int>(mode);
    EXPECT_TRUE(tip->isShowing());
  }
}

TEST(TipOverlay, LooksCalmOverAPage) {
  testsupport::TestWorld world;
  auto window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
  auto screen = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 480));
  screen->setBackgroundColor(graphics::Color::rgb(0.96, 0.94, 0.88));
  window->setRootView(screen);
  auto tip = TipOverlay::over(screen);
  tip->setCustomView(std::make_shared<ui::ImageView>());
  tip->setMode(TipOverlay::Mode::customView);
  tip->setLabelText("下面没有啦 :)");
  tip->show(false);
  auto spinner = TipOverlay::over(screen);
  spinner->setLabelText("加载中...");
  // A second overlay on the lower half only, shown in its default mode.
  spinner->setFrame(graphics::Rect(0, 240, 320, 240));
  spinner->show(false);
  const auto shot = window->render(2);
  ASSERT_TRUE(shot.writePNG("tip-overlay.png"));
  // The panel is dark where the page is light.
  EXPECT_LT(shot.pixelAt(320, 480 - 40).red, 0.5);
  EXPECT_GT(shot.pixelAt(20, 20).red, 0.9);
}
