/*
 * Tests the view animation API: a change made inside an animation block sets the model value at
 * once, while the layer's presentation keeps an override that follows the chosen curve as
 * `world.advance` moves time forward. Each test builds views with the fixture's `addView`, starts
 * work through `ui::animate` or the named `beginAnimations`/`commitAnimations` block, and then
 * reads `presented(*view)` at set times. Completion results, collected through `recordInto`, are
 * checked as vectors of bools where `true` means the change ran to its end. Other tests cover
 * interruption, delays, empty or zero-length blocks, the engine's timer and views that are
 * released mid-animation.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/ViewAnimation.h"
#include "tests/graphics/PixelTesting.h"
#include "tests/ui/AnimationTesting.h"
#include "tests/ui/TestViews.h"

namespace {

using graphics::AffineTransform;
using graphics::Color;
using graphics::Point;
using graphics::Rect;
using testsupport::sameColor;
using ui::AnimationCurve;
using ui::AnimationOptions;
using uitest::expectNear;
using uitest::kBlue;
using uitest::kRed;

// Gives the tests the suite name ViewAnimation. All setup, including `world`, `window` and the
// helpers, comes from `AnimationFixture`.
class ViewAnimation : public uitest::AnimationFixture {};

// Expected presented alpha for a 0→1 change at 1/4 and 1/2 of its duration under one curve.
struct CurveCase {
  AnimationCurve curve;
  double quarter, half;  // the shown fraction at 1/4 and 1/2 of the time
};

TEST_F(ViewAnimation, PresentsTheCurvesValueWhileTheModelChangesAtOnce) {
  // At half time the easeIn and easeOut values sum to 1 (0.3153568 + 0.6846432), so one mirrors
  // the other there. easeInOut sits at exactly 0.5 at its midpoint.
  const CurveCase cases[] = {
      {AnimationCurve::linear, 0.25, 0.5},
      {AnimationCurve::easeIn, 0.0934647, 0.3153568},
      {AnimationCurve::easeOut, 0.3781381, 0.6846432},
      {AnimationCurve::easeInOut, 0.1291619, 0.5},
  };
  // Each case uses a fresh view and removes it at the end, so no case starts with an earlier
  // case's override still on a view.
  for (const auto& c : cases) {
    auto view = addView({0, 0, 100, 100}, kRed);
    view->setAlpha(0);
    ui::animate(1.0, AnimationOptions{.curve = c.curve}, [&] { view->setAlpha(1); });
    EXPECT_DOUBLE_EQ(view->alpha(), 1) << "the model value changes at once";
    EXPECT_NEAR(presented(*view).alpha, 0, 1e-9) << "the presentation starts from the old value";
    // The advances add up: reads happen at 0.25 s, 0.5 s and then 1.0 s, which is the full
    // duration.
    world.advance(0.25);
    EXPECT_NEAR(presented(*view).alpha, c.quarter, 1e-5);
    world.advance(0.25);
    EXPECT_NEAR(presented(*view).alpha, c.half, 1e-5);
    world.advance(0.5);
    // Once the full second has passed, the alpha override is gone, and presenting falls back to
    // the model value of 1.
    EXPECT_FALSE(view->layer().presentation().alpha) << "the override is cleared at the end";
    EXPECT_DOUBLE_EQ(presented(*view).alpha, 1);
    view->removeFromSuperview();
  }
}

// Checks that rendering reads the presentation, not the model. At 0.1 s of a 0.2 s linear fade,
// the presented alpha is 0.5. Red at 0.5 over white gives red 1·0.5 + 1·0.5 = 1 and green and blue
// 0·0.5 + 1·0.5 = 0.5.
TEST_F(ViewAnimation, WhatIsDrawnIsThePresentedValue) {
  auto view = addView({0, 0, 100, 100}, kRed);
  ui::animate(0.2, AnimationOptions{.curve = AnimationCurve::linear}, [&] { view->setAlpha(0); });
  world.advance(0.1);
  // Half-transparent red over white, although the model is already transparent.
  EXPECT_TRUE(sameColor(window->render().colorAt(Point{50, 50}), Color::rgb(1, 0.5, 0.5), 0.02));
  world.advance(0.1);
  // At the full 0.2 s the view is fully transparent, so only the white behind it is drawn.
  EXPECT_TRUE(sameColor(window->render().colorAt(Point{50, 50}), Color::white()));
}

// The frame is set while the transform is still identity, so the final model centre is (200,250)
// with 200×100 bounds. At half time the centre is ((50+200)/2, (50+250)/2) = (125,150) and the
// width is (100+200)/2 = 150. The quarter turn applied afterwards makes the model frame 100 wide
// and 200 tall.
TEST_F(ViewAnimation, AnimatesFrameTransformAndBackgroundColour) {
  auto view = addView({0, 0, 100, 100}, kRed);
  ui::animate(1.0, AnimationOptions{.curve = AnimationCurve::linear}, [&] {
    view->setFrame({100, 200, 200, 100});
    view->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    view->setBackgroundColor(kBlue);
  });
  world.advance(0.5);
  const ui::LayerState state = presented(*view);
  expectNear(state.center, {125, 150});
  EXPECT_NEAR(state.bounds.width(), 150, 1e-6);
  EXPECT_NEAR(state.bounds.height(), 100, 1e-6);
  // Halfway through a quarter turn is an eighth of a turn, not a shrunken blend of matrices.
  const AffineTransform eighth = AffineTransform::rotation(std::numbers::pi / 4);
  EXPECT_NEAR(state.transform.a, eighth.a, 1e-9);
  EXPECT_NEAR(state.transform.b, eighth.b, 1e-9);
  EXPECT_NEAR(state.transform.c, eighth.c, 1e-9);
  EXPECT_NEAR(state.transform.d, eighth.d, 1e-9);
  // Halfway from pure red to pure blue gives (0.5, 0, 0.5).
  EXPECT_TRUE(sameColor(state.backgroundColor.color(), Color::rgb(0.5, 0, 0.5)));
  EXPECT_NEAR(view->frame().height(), 200, 1e-9) << "the model is the turned final frame";
}

// The second animation starts from the presented 0.25, not from the model value of 1. Halfway
// through its linear second it shows 0.25 + (0 − 0.25)·0.5 = 0.125.
TEST_F(ViewAnimation, AnInterruptedAnimationReportsNotFinishedAndTheNewOneStartsWhereItWas) {
  auto view = addView({0, 0, 100, 100}, kRed);
  view->setAlpha(0);
  std::vector<bool> first, second;
  const AnimationOptions linear{.curve = AnimationCurve::linear};
  ui::animate(1.0, linear, [&] { view->setAlpha(1); }, recordInto(first));
  world.advance(0.25);
  ui::animate(1.0, linear, [&] { view->setAlpha(0); }, recordInto(second));
  // A zero advance lets the engine run a turn, which is when the interrupted first animation
  // reports `false`.
  world.advance(0);
  EXPECT_EQ(first, std::vector<bool>{false});
  EXPECT_NEAR(presented(*view).alpha, 0.25, 1e-9) << "no jump when interrupted";
  world.advance(0.5);
  EXPECT_NEAR(presented(*view).alpha, 0.125, 1e-9);
  EXPECT_TRUE(second.empty());
  // This brings the second animation to its full 1.0 s, so it reports `true`.
  world.advance(0.5);
  EXPECT_EQ(second, std::vector<bool>{true});
  EXPECT_EQ(first.size(), 1u) << "an interrupted completion runs once";
}

// Two changes made in one block share one completion. Only the other view's centre is taken over
// at 0.3 s by a 0.1 s animation without a completion. By 0.6 s everything has ended, yet the block
// reports a single `false`, because one of its changes did not finish.
TEST_F(ViewAnimation, OneCompletionForAllChangesOfABlock) {
  auto view = addView({0, 0, 100, 100}, kRed);
  auto other = addView({0, 0, 10, 10}, kBlue);
  std::vector<bool> results;
  ui::animate(0.5, [&] {
    view->setAlpha(0.5);
    other->setCenter({100, 100});
  }, recordInto(results));
  world.advance(0.3);
  ui::animate(0.1, [&] { other->setCenter({0, 0}); });
  world.advance(0.3);
  EXPECT_EQ(results, std::vector<bool>{false}) << "one of its changes was interrupted";
}

// Without `setAnimationCurve` the named block uses ease-in-out. At 0.125 s of 0.5 s (a quarter)
// the fading toolbar shows 1 − 0.1291619. At half time both views show 0.5, and by 0.51 s the
// delegate has been told once, with the block's name and `true`.
TEST_F(ViewAnimation, NamedBlockAnimatesAlphaAndTellsTheDelegate) {
  struct Delegate : ui::AnimationDelegate {
    void animationDidStop(const std::string& name, bool finished) override { stops.emplace_back(name, finished); }
    std::vector<std::pair<std::string, bool>> stops;
  };
  auto delegate = std::make_shared<Delegate>();
  auto toolbar = addView({0, 430, 320, 50}, kBlue);
  auto banner = addView({0, 0, 320, 50}, kRed);
  banner->setAlpha(0);

  ui::beginAnimations("ControlsHidden");
  ui::setAnimationDuration(0.5);
  ui::setAnimationDelegate(delegate);
  toolbar->setAlpha(0);
  banner->setAlpha(1);
  ui::commitAnimations();

  EXPECT_DOUBLE_EQ(toolbar->alpha(), 0);
  world.advance(0.125);
  EXPECT_NEAR(presented(*toolbar).alpha, 1 - 0.1291619, 1e-5) << "ease-in-out by default";
  world.advance(0.125);
  EXPECT_NEAR(presented(*toolbar).alpha, 0.5, 1e-6);
  EXPECT_NEAR(presented(*banner).alpha, 0.5, 1e-6);
  EXPECT_TRUE(delegate->stops.empty());
  world.advance(0.26);
  ASSERT_EQ(delegate->stops.size(), 1u);
  EXPECT_EQ(delegate->stops[0], std::make_pair(std::string("ControlsHidden"), true));
  EXPECT_FALSE(ui::AnimationEngine::shared().isAnimating());
}

// Over 0.7 s linear, the frame goes from {0,0,100,100} to {0,20,100,30}, so the centre y moves
// from 50 to 35 and the height from 100 to 30. At 0.35 s, the halfway point, this gives y 42.5 and
// height 65.
TEST_F(ViewAnimation, NamedBlockSettingsAndAGoneDelegate) {
  struct Delegate : ui::AnimationDelegate {
    void animationDidStop(const std::string&, bool) override { ++stops; }
    int stops = 0;
  };
  auto delegate = std::make_shared<Delegate>();
  auto view = addView({0, 0, 100, 100}, kRed);
  ui::beginAnimations("AdResize");
  ui::setAnimationDuration(0.7);
  ui::setAnimationCurve(AnimationCurve::linear);
  ui::setAnimationDelegate(delegate);
  view->setFrame({0, 20, 100, 30});
  ui::commitAnimations();
  world.advance(0.35);
  expectNear(presented(*view).center, {50, 42.5});
  EXPECT_NEAR(presented(*view).bounds.height(), 65, 1e-6);
  delegate.reset();  // not told, and nothing breaks
  // 0.35 + 0.4 = 0.75 s passes the 0.7 s duration, so the override is cleared and the model centre
  // shows.
  world.advance(0.4);
  expectNear(presented(*view).center, {50, 35});
  EXPECT_FALSE(view->layer().presentation().center);

  ui::commitAnimations();  // without a block: ignored
  EXPECT_FALSE(ui::AnimationEngine::shared().isAnimating());
}

// The completion comes after delay plus duration, which is 0.6 s. At 0.1 s the old value still
// shows. At 0.4 s the change is 0.2 s into its 0.4 s, so alpha is 0.5. At 0.55 s nothing has been
// reported yet, and at 0.61 s the completion reports `true`.
TEST_F(ViewAnimation, ADelayShowsTheOldValueUntilTheChangeBegins) {
  auto view = addView({0, 0, 100, 100}, kRed);
  std::vector<bool> results;
  ui::animate(0.4, AnimationOptions{.delay = 0.2, .curve = AnimationCurve::linear}, [&] { view->setAlpha(0); },
              recordInto(results));
  EXPECT_DOUBLE_EQ(view->alpha(), 0);
  world.advance(0.1);
  EXPECT_DOUBLE_EQ(presented(*view).alpha, 1);
  world.advance(0.3);
  EXPECT_NEAR(presented(*view).alpha, 0.5, 1e-9);
  world.advance(0.15);
  EXPECT_TRUE(results.empty());
  world.advance(0.06);
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ViewAnimation, ADelayedChangeHoldsWhereTheInterruptedOneWas) {
  auto view = addView({0, 0, 100, 100}, kRed);
  view->setAlpha(0);
  std::vector<bool> first;
  ui::animate(1.0, AnimationOptions{.curve = AnimationCurve::linear}, [&] { view->setAlpha(1); }, recordInto(first));
  world.advance(0.5);
  ui::animate(0.5, AnimationOptions{.delay = 0.2, .curve = AnimationCurve::linear}, [&] { view->setAlpha(0); });
  world.advance(0.1);
  EXPECT_EQ(first, std::vector<bool>{false});
  EXPECT_NEAR(presented(*view).alpha, 0.5, 1e-9);
  world.advance(0.35);
  EXPECT_NEAR(presented(*view).alpha, 0.25, 1e-9) << "halfway down from 0.5";
}

// An empty block and a zero-length block both complete with `true` on the next engine turn, in the
// order they were started. Neither starts the engine, and the zero-length change shows at once.
TEST_F(ViewAnimation, NothingToAnimateCompletesAtTheNextTurn) {
  auto view = addView({0, 0, 100, 100}, kRed);
  std::vector<bool> results;
  ui::animate(0.3, [] {}, recordInto(results));
  ui::animate(0, [&] { view->setAlpha(0.5); }, recordInto(results));
  EXPECT_TRUE(results.empty()) << "never from inside the call";
  EXPECT_FALSE(ui::AnimationEngine::shared().isAnimating());
  world.advance(0);
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_DOUBLE_EQ(presented(*view).alpha, 0.5);
}

// A change outside a block leaves no presentation override. A view made and added inside a block
// gets none either.
TEST_F(ViewAnimation, ChangesOutsideABlockAndNewViewsShowAtOnce) {
  auto view = addView({0, 0, 100, 100}, kRed);
  view->setAlpha(0.3);
  EXPECT_TRUE(view->layer().presentation().isEmpty());
  std::shared_ptr<ui::View> made;
  ui::animate(1.0, [&] {
    made = std::make_shared<ui::View>(Rect{10, 10, 10, 10});
    window->addSubview(made);
  });
  EXPECT_TRUE(made->layer().presentation().isEmpty()) << "a view made in the block starts where it is put";
}

// The timer is scheduled only while the engine is animating. 0.31 s passes the 0.3 s duration, so
// both the animation and the timer end.
TEST_F(ViewAnimation, TheTimerRunsOnlyWhileSomethingAnimates) {
  auto view = addView({0, 0, 100, 100}, kRed);
  EXPECT_FALSE(timerScheduled());
  ui::animate(0.3, [&] { view->setAlpha(0); });
  EXPECT_TRUE(ui::AnimationEngine::shared().isAnimating());
  EXPECT_TRUE(timerScheduled());
  world.advance(0.31);
  EXPECT_FALSE(ui::AnimationEngine::shared().isAnimating());
  EXPECT_FALSE(timerScheduled());
}

// Releasing the animating view ends its animation: the next turn reports `false`, and with nothing
// left the timer stops.
TEST_F(ViewAnimation, AViewThatGoesAwayEndsItsAnimationsUnfinished) {
  auto view = addView({0, 0, 100, 100}, kRed);
  std::vector<bool> results;
  ui::animate(1.0, [&] { view->setAlpha(0); }, recordInto(results));
  world.advance(0.2);
  view->removeFromSuperview();
  view.reset();
  world.advance(0.1);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(timerScheduled());
}

}  // namespace
