/*
 * Tests BasicAnimation on view layers under the fixture's stepped clock. Animations change only
 * the presented layer state, while the model values the view reports stay as they are. Tests cover
 * timing with repeats and autoreversal, replacing or removing animations by key, removing an
 * animation once it ends, partial values and easing, refusing bad key paths and values, and how
 * removeAllAnimations ends view animations too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/ui/AnimationTesting.h"
#include "tests/ui/TestViews.h"

namespace {

using graphics::AffineTransform;
using graphics::Point;
using ui::BasicAnimation;
using uitest::expectNear;
using uitest::kRed;

class LayerAnimation : public uitest::AnimationFixture {
 protected:
  double presentedAngle(const ui::View& view) {
    const AffineTransform t = presented(view).transform;
    // For a rotation by θ, a = cos θ and b = sin θ, so atan2(b, a) gives θ back.
    return std::atan2(t.b, t.a);
  }
};

// Turns from π/64 to 0 in 0.1 s, turns back in the next 0.1 s, and repeats forever, so one cycle
// lasts 0.2 s.
BasicAnimation shake() {
  auto animation = BasicAnimation::withKeyPath("transform.rotation");
  animation.fromValue = std::numbers::pi / 64;
  animation.toValue = 0.0;
  animation.duration = 0.1;
  animation.autoreverses = true;
  animation.repeatCount = BasicAnimation::kRepeatForever;
  return animation;
}

TEST_F(LayerAnimation, RepeatingAutoreversingRotationAtSeveralTimes) {
  auto tile = addView({0, 0, 100, 100}, kRed);
  tile->layer().addAnimation(shake(), "SpringboardShake");
  // The sample times show linear timing. At 0.025 s a quarter of the way to 0 gives 0.75·full. At
  // 10.05 s the time within the cycle is 0.05, giving full/2. At 10.175 s it is 0.075 into the
  // return leg, giving 0.75·full.
  const double full = std::numbers::pi / 64;
  // Forwards to 0 in 0.1 s, back to π/64 in the next 0.1 s, over and over.
  const std::pair<double, double> samples[] = {
      {0.0, full}, {0.025, full * 0.75}, {0.05, full / 2}, {0.075, full / 4}, {0.1, 0},
      {0.125, full / 4}, {0.2, full}, {0.25, full / 2}, {10.05, full / 2}, {10.175, full * 0.75},
  };
  double at = 0;
  for (const auto& [time, angle] : samples) {
    // The samples are given as absolute times, so the clock is advanced only by the gap since the
    // last sample.
    world.advance(time - at);
    at = time;
    EXPECT_NEAR(presentedAngle(*tile), angle, 1e-6) << "at " << time << " s";
  }
  EXPECT_TRUE(tile->transform().isIdentity()) << "the model transform is left alone";
  ASSERT_TRUE(tile->layer().animationForKey("SpringboardShake"));
  EXPECT_EQ(tile->layer().animationForKey("SpringboardShake")->keyPath, "transform.rotation");
}

TEST_F(LayerAnimation, RemovedByKeyTheLayerShowsItsModelAgain) {
  auto tile = addView({0, 0, 100, 100}, kRed);
  tile->setTransform(AffineTransform::translation(5, 0));
  tile->layer().addAnimation(shake(), "SpringboardShake");
  // Adding under a key already in use replaces the animation, so only one key remains.
  tile->layer().addAnimation(shake(), "SpringboardShake");  // replaces, as a tile reloads
  EXPECT_EQ(tile->layer().animationKeys(), std::vector<std::string>{"SpringboardShake"});
  world.advance(0.05);
  // The turn is shown within the tile's own transform.
  const AffineTransform shown = presented(*tile).transform;
  // Halfway through the first leg the angle is π/128, and the model's translation of 5 is kept
  // under the rotation.
  EXPECT_NEAR(std::atan2(shown.b, shown.a), std::numbers::pi / 128, 1e-6);
  EXPECT_NEAR(shown.tx, 5, 1e-9);

  tile->layer().removeAnimationForKey("SpringboardShake");
  EXPECT_FALSE(tile->layer().animationForKey("SpringboardShake"));
  // After removal there is no presented transform and the engine is idle, so advancing schedules
  // no timer.
  EXPECT_FALSE(tile->layer().presentation().transform);
  EXPECT_FALSE(ui::AnimationEngine::shared().isAnimating());
  world.advance(0.1);
  EXPECT_FALSE(timerScheduled());
  tile->layer().removeAnimationForKey("SpringboardShake");  // again: nothing to do
}

// Two runs of 0.1 s each. At 0.05 s and at 0.15 s the fade is halfway, giving alpha 0.5. By 0.21 s
// it has ended and been removed, and the model alpha of 0.7, set after the animation was added,
// shows again.
TEST_F(LayerAnimation, AFiniteAnimationIsRemovedWhenItEnds) {
  auto view = addView({0, 0, 100, 100}, kRed);
  auto fade = BasicAnimation::withKeyPath("opacity");
  fade.fromValue = 0.0;
  fade.toValue = 1.0;
  fade.duration = 0.1;
  fade.repeatCount = 2;
  view->layer().addAnimation(fade, "fade");
  view->setAlpha(0.7);
  world.advance(0.05);
  EXPECT_NEAR(presented(*view).alpha, 0.5, 1e-6);
  world.advance(0.1);
  EXPECT_NEAR(presented(*view).alpha, 0.5, 1e-6) << "the second repetition";
  world.advance(0.06);
  EXPECT_FALSE(view->layer().animationForKey("fade"));
  EXPECT_DOUBLE_EQ(presented(*view).alpha, 0.7);
  EXPECT_FALSE(timerScheduled());
}

TEST_F(LayerAnimation, PositionScaleAndMissingValues) {
  auto view = addView({0, 0, 100, 100}, kRed);
  auto move = BasicAnimation::withKeyPath("position");
  // With no fromValue the move starts at the model centre (50, 50), so halfway to (150, 250) it is
  // at (100, 150).
  move.toValue = Point{150, 250};  // from the model's centre
  move.duration = 1;
  auto grow = BasicAnimation::withKeyPath("transform.scale");
  grow.fromValue = 1.0;
  grow.toValue = 3.0;
  grow.duration = 1;
  grow.timingFunction = ui::TimingFunction::easeIn();
  view->layer().addAnimation(move, "move");
  view->layer().addAnimation(grow, "grow");
  world.advance(0.5);
  const ui::LayerState state = presented(*view);
  expectNear(state.center, {100, 150});
  // Under easeIn the progress at half time is 0.3153568, so the scale is 1 + 2 × 0.3153568.
  EXPECT_NEAR(state.transform.a, 1 + 2 * 0.3153568, 1e-5);
  EXPECT_EQ(view->center(), (Point{50, 50}));
}

// Both an unknown key path and a scalar value for "position" are refused outright: no key is
// stored and nothing starts.
TEST_F(LayerAnimation, UnknownKeyPathsAndMismatchedValuesAreRefused) {
  auto view = addView({0, 0, 100, 100}, kRed);
  auto unknown = BasicAnimation::withKeyPath("bounds.size.wobble");
  unknown.toValue = 1.0;
  view->layer().addAnimation(unknown, "a");
  auto mismatched = BasicAnimation::withKeyPath("position");
  mismatched.toValue = 3.0;
  view->layer().addAnimation(mismatched, "b");
  EXPECT_TRUE(view->layer().animationKeys().empty());
  EXPECT_FALSE(ui::AnimationEngine::shared().isAnimating());
}

TEST_F(LayerAnimation, RemoveAllEndsViewAnimationsToo) {
  auto view = addView({0, 0, 100, 100}, kRed);
  std::vector<bool> results;
  // Starts a view animation, whose completion result is recorded, alongside the layer animation.
  ui::animate(1, [&] { view->setAlpha(0); }, recordInto(results));
  view->layer().addAnimation(shake(), "SpringboardShake");
  view->layer().removeAllAnimations();
  world.advance(0);
  // After the clock moves by zero, the view animation's completion has reported false, which shows
  // it was ended rather than finished.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(view->layer().presentation().isEmpty());
  EXPECT_FALSE(ui::AnimationEngine::shared().isAnimating());
}

}  // namespace
