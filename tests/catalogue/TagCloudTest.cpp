/*
 * Drives RTagCloudView inside a test window with the TestWorld clock and injected touches. Each
 * label's place is read from its layer's 3D translation, and its opacity from its alpha. The
 * fixture's helpers rebuild the cloud, fill it from the Keywords source, advance exactly one step,
 * and turn cloud points into the window points the injector takes. The tests cover the sphere
 * layout and fade, perspective, finger spin and its decay, the single step timer, what the cloud
 * owns, hit testing, tap versus drag, label reuse across reloads, and the bounds on what is drawn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/RTagCloudView.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayerProjection.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using graphics::Point;
using graphics::Rect;

namespace {

constexpr double kTolerance = 1e-3;

struct Keywords : RTagCloudViewDatasource {
  std::vector<std::string> words;
  std::vector<std::string> clicked;
  int numberOfTags(RTagCloudView&) override { return static_cast<int>(words.size()); }
  std::string tagNameOfIndex(RTagCloudView&, int index) override {
    // An index outside the list gives an empty name instead of reading past the end.
    return index >= 0 && index < static_cast<int>(words.size()) ? words[index] : std::string();
  }
  // Odd indices are blue and even ones red; the three-tag test checks that label 1 is blue.
  std::optional<graphics::Color> tagColorOfIndex(RTagCloudView&, int index) override {
    return index % 2 ? graphics::Color::rgb(0, 0, 1) : graphics::Color::rgb(1, 0, 0);
  }
  void labelClicked(const std::string& text) override { clicked.push_back(text); }
};

struct Place {
  double x, y, z, opacity;
};

struct Cloud : ::testing::Test {
  testsupport::TestWorld world;
  // The window and root are 320 by 480 points. The cloud below sits from y 140 to 340, so cloud
  // point (160, 100) is window point (160, 240).
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect(0, 0, 320, 480));
  // Lower in the window, so that labels above the cloud are on screen.
  std::shared_ptr<RTagCloudView> cloud = std::make_shared<RTagCloudView>(Rect(0, 140, 320, 200));
  std::shared_ptr<Keywords> keywords = std::make_shared<Keywords>();
  // Takes window coordinates, which is why touches pass through inWindow.
  ui::TouchInjector fingers{*window};

  Cloud() {
    root->addSubview(cloud);
    window->setRootView(root);
    window->makeKeyAndVisible();
  }

  // A cloud of its own for each case: no labels yet, no speed left over.
  void freshCloud(double height = 200) {
    // The old cloud leaves the view tree so its labels take no touches. A new source starts with
    // no clicks, and it is never the source already set, which would not trigger a reload.
    cloud->removeFromSuperview();
    cloud = std::make_shared<RTagCloudView>(Rect(0, 140, 320, height));
    root->addSubview(cloud);
    keywords = std::make_shared<Keywords>();
  }
  void show(int count) {
    keywords->words.clear();
    for (int i = 0; i < count; ++i) keywords->words.push_back("词" + std::to_string(i));
    cloud->setDataSource(keywords);
    world.settle();
  }
  // Exactly one step: the timer fires at whole intervals from the reload.
  void step() { world.advance(RTagCloudView::kStepInterval + 1e-6); }
  Place place(int i) const {
    // at() fails the test on a missing label instead of reading past the end.
    const auto& label = cloud->labels().at(i);
    const auto& t = label->layer().transform3D();
    return {t.translationX(), t.translationY(), t.translationZ(), label->alpha()};
  }
  // Where label i takes touches, in the cloud.
  Point onLabel(int i) const {
    const auto p = place(i);
    // Translations are taken from the cloud's centre. With a 320 by 200 cloud, x -112.416 and y
    // 41.984 give the point (47.584, 141.984).
    return {cloud->bounds().width() / 2 + p.x, cloud->bounds().height() / 2 + p.y};
  }
  Point inWindow(Point inCloud) const { return cloud->convertPointToView(inCloud, nullptr); }
  // The turn of label i about the cloud's vertical axis, in degrees.
  double azimuth(int i) const {
    const auto p = place(i);
    // Zero for a label on the +z axis, 90 on +x. For x 53.206 and z -60 it gives about 138.4.
    return std::atan2(p.x, p.z) * 180 / M_PI;
  }
};

void expectPlace(const Place& actual, const Place& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
  EXPECT_NEAR(actual.opacity, expected.opacity, kTolerance) << what;
}

}  // namespace

TEST_F(Cloud, TagsSpreadOverTheSphereAndFadeWithDepth) {
  struct Case {
    int count;
    std::vector<Place> places;
  };
  // Every expected place lies 120 from the centre. For example, 53.206² + 89.270² + 60² ≈ 120².
  // The depths step evenly, and opacity matches 0.6 + z/300: z -60 gives 0.4.
  const std::vector<Case> cases = {
      {1, {{-112.416, 41.984, 0, 0.6}}},
      {2, {{53.206, -89.270, -60, 0.4}, {-90.358, 51.336, 60, 0.8}}},
  };
  for (const auto& c : cases) {
    freshCloud();
    show(c.count);
    step();  // at rest: nothing turns, the opacities are set
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      expectPlace(place(static_cast<int>(i)), c.places[i], std::to_string(c.count) + " tags, label " + std::to_string(i));
    }
  }
  freshCloud();
  show(3);
  // The depths follow 120·((2i+1)/n − 1): for three tags that is -80, 0 and 80.
  EXPECT_NEAR(place(0).z, -80, kTolerance);
  EXPECT_NEAR(place(1).z, 0, kTolerance);
  EXPECT_NEAR(place(2).z, 80, kTolerance);
  EXPECT_EQ(cloud->labels()[1]->text(), "词1");
  EXPECT_EQ(cloud->labels()[1]->textColor(), graphics::Color::rgb(0, 0, 1));
  // The frame centre stays at the cloud's centre (160, 100), so all placement lives in the layer
  // transform.
  EXPECT_EQ(cloud->labels()[0]->center(), Point(160, 100)) << "a label's place is its layer's translation";
}

// In perspective: a label at the front of the sphere shows wider than it
// is, one at the back narrower.
TEST_F(Cloud, LabelsShowLargerAtTheFrontThanAtTheBack) {
  show(2);
  world.advance(1);  // the startup motion is over
  ASSERT_LT(place(0).z, 0);
  ASSERT_GT(place(1).z, 0);
  // Projects the label's own rectangle through the compositor and measures its shown width. It
  // gives 0 when there is no placement, after the expectation has already recorded the failure.
  auto shownWidth = [&](int i) {
    const auto& label = *cloud->labels().at(i);
    const auto placed = ui::compositor::projectedPlacement(label, label.presentationState());
    EXPECT_TRUE(placed && placed->visible) << i;
    return placed ? placed->placement.apply(Rect({0, 0}, label.bounds().size)).width() : 0.0;
  };
  // Negative z is the back, so label 0 shows narrower than its bounds.
  EXPECT_LT(shownWidth(0), cloud->labels()[0]->bounds().width() * 0.99);
  EXPECT_GT(shownWidth(1), cloud->labels()[1]->bounds().width() * 1.01);
}

TEST_F(Cloud, AFingerSpinsTheSphereAndTheSpinDiesAwayOnceLetGo) {
  show(2);
  // Just inside the right edge, since x 320 itself is outside the bounds. The touch is 160 right
  // of centre and gives speedY -8. The 150 used later gives -7.5, so the speed is the offset
  // divided by 20.
  fingers.down(inWindow({320 - 0.001, 100}));
  EXPECT_NEAR(cloud->speedY(), -8, kTolerance);
  EXPECT_EQ(cloud->speedX(), 0);
  step();
  // One step at -8 turns each label 8 degrees about the vertical axis. Height is unchanged and
  // opacity follows the new depth: z -52.011 gives 0.427.
  expectPlace(place(0), {61.038, -89.270, -52.011, 0.427}, "label 0");
  expectPlace(place(1), {-97.830, 51.336, 46.841, 0.756}, "label 1");
  step();
  EXPECT_NEAR(cloud->speedY(), -8, kTolerance) << "no decay while touched";
  fingers.up(inWindow({320 - 0.001, 100}));

  // Released at speedX 5 on a taller cloud: 4.6 degrees, then 4.232.
  freshCloud(300);
  show(2);
  fingers.down(inWindow({160, 250}));
  EXPECT_NEAR(cloud->speedX(), 5, kTolerance);
  EXPECT_EQ(cloud->speedY(), 0);
  fingers.up(inWindow({160, 250}));
  step();
  // Once released, speed falls by a factor of 0.92 each step: 5 × 0.92 = 4.6, then 4.232.
  EXPECT_NEAR(cloud->speedX(), 4.6, kTolerance);
  EXPECT_NEAR(place(0).x, 53.206, kTolerance);
  EXPECT_NEAR(place(0).y, -84.171, kTolerance);
  EXPECT_NEAR(place(0).z, -66.966, kTolerance);
  step();
  EXPECT_NEAR(cloud->speedX(), 4.232, kTolerance);

  fingers.down(inWindow({160, 150}));
  EXPECT_EQ(cloud->speedX(), 0) << "a touch at the centre stops the spin";
  EXPECT_EQ(cloud->speedY(), 0);
  fingers.up(inWindow({160, 150}));

  // A touch the system cancels lets go as a lifted finger does.
  fingers.down(inWindow({160, 250}));
  fingers.cancel(inWindow({160, 250}));
  step();
  // The first step after the cancel gives the same 4.6 as a release.
  EXPECT_NEAR(cloud->speedX(), 4.6, kTolerance);
}

TEST_F(Cloud, OneStepTimerTurnsTheSphereWhateverReloadsAndRepositionsCameBefore) {
  show(1);
  auto spinFor = [&](double seconds) {
    const Point centre = inWindow({cloud->bounds().width() / 2 + 150, 100});  // right of centre: speedY -7.5
    // Starting halfway between steps keeps the number of steps in the window fixed, so the turn
    // does not depend on when the previous call ended.
    world.advance(RTagCloudView::kStepInterval / 2);  // between two steps
    fingers.down(centre);
    const double before = azimuth(0);
    world.advance(seconds);
    fingers.up(centre);
    // A negative speedY turns the front leftwards: the azimuth falls.
    return std::fmod(before - azimuth(0) + 720, 360);
  };
  // 15 steps of 7.5 degrees.
  EXPECT_NEAR(spinFor(0.5), 112.5, 0.5);

  // A second reload inside the first one's fade must replace it, not start a second timer.
  cloud->reloadData();
  world.advance(0.1);
  cloud->reloadData();  // within the first one's fade
  world.advance(0.1);
  EXPECT_FALSE(cloud->isStepping()) << "the first reload's fade ended early, and did nothing";
  world.advance(1);
  EXPECT_TRUE(cloud->isStepping());
  // Repositioning twice must not start a second timer either.
  cloud->repositionAll();
  cloud->repositionAll();
  world.advance(1);  // the startup motion is over
  EXPECT_NEAR(spinFor(0.5), 112.5, 0.5) << "two timers would turn it twice as far";
}

TEST_F(Cloud, GoesWithItsLastOwnerHoldingNeitherItsTimerNorItsDataSource) {
  show(3);
  std::weak_ptr<Keywords> source = keywords;
  keywords.reset();
  EXPECT_TRUE(source.expired()) << "the cloud held its data source";
  // Steps keep running with the source gone.
  world.advance(1);

  std::weak_ptr<RTagCloudView> gone = cloud;
  cloud->removeFromSuperview();
  cloud.reset();
  EXPECT_TRUE(gone.expired()) << "the step timer held the cloud";
  world.advance(1);

  auto other = std::make_shared<RTagCloudView>(Rect(0, 0, 320, 200));
  auto words = std::make_shared<Keywords>();
  words->words = {"甲"};
  // The count 1 with empty text shows the count was read while the source lived, and the names
  // after it went.
  other->setDataSource(words);
  words.reset();
  world.settle();
  EXPECT_EQ(other->numberOfTags(), 1);
  EXPECT_EQ(other->labels().at(0)->text(), "") << "a data source that went away gives no text";
}

TEST_F(Cloud, TakesTouchesOnlyInItsBoundsOrOnAShownLabel) {
  auto beside = std::make_shared<ui::Button>(Rect(0, 340, 320, 100));
  int pressed = 0;
  beside->addTarget(std::weak_ptr<void>(), "press", [&](ui::Control&) { ++pressed; }, ui::ControlEvent::touchUpInside);
  root->addSubview(beside);
  // Brought to the front so the cloud would take the button's touches if it claimed points outside
  // itself.
  root->bringSubviewToFront(cloud.get());
  show(3);
  step();
  EXPECT_EQ(cloud->hitTest({-10, 50}, nullptr), nullptr);
  // Below the cloud's 200-point bounds, where the button lies.
  EXPECT_EQ(cloud->hitTest({160, 250}, nullptr), nullptr);
  fingers.tap({10, 430});
  EXPECT_EQ(pressed, 1) << "the button beside the cloud got its tap";
  // A label can stand outside the bounds and still take its touches.
  EXPECT_EQ(cloud->hitTest(onLabel(2), nullptr), cloud->labels()[2].get());

  // Fewer tags: the labels past the count are out of the view and take no touches.
  const Point third = onLabel(2);
  keywords->words.resize(1);
  cloud->reloadData();
  world.advance(1);
  // The labels past the count are kept for reuse, only detached.
  ASSERT_EQ(cloud->labels().size(), 3u);
  EXPECT_EQ(cloud->labels()[2]->superview(), nullptr);
  EXPECT_NE(cloud->hitTest(third, nullptr), cloud->labels()[2].get());
  EXPECT_EQ(cloud->labels()[0]->superview(), cloud.get());
}

TEST_F(Cloud, ATapOnALabelReportsItsTextButADragFromItOnlySpins) {
  show(3);
  step();
  const Point label = onLabel(1);
  fingers.down(inWindow(label));
  // Pressed labels turn white, and lifting sets the touched-up color.
  EXPECT_EQ(cloud->labels()[1]->textColor(), graphics::Color::white());
  fingers.up(inWindow(label));
  EXPECT_EQ(keywords->clicked, std::vector<std::string>{"词1"});
  EXPECT_EQ(cloud->labels()[1]->textColor(), TouchAbleLabel::touchedUpColor());

  const Point start = onLabel(2);
  // An 80-point drag over 0.2 seconds counts as a spin, not a tap.
  fingers.drag(inWindow(start), inWindow({start.x + 80, start.y}), 0.2);
  EXPECT_EQ(keywords->clicked, std::vector<std::string>{"词1"}) << "the drag searched nothing";
  EXPECT_LT(cloud->speedY(), 0) << "but turned the cloud";
  EXPECT_FALSE(cloud->isActive());

  // A 3-point move stays a tap and reports the word again.
  fingers.drag(inWindow(label), inWindow({label.x + 3, label.y + 3}), 0.1);  // within the slop: still a tap
  EXPECT_EQ(keywords->clicked, (std::vector<std::string>{"词1", "词1"}));
}

TEST_F(Cloud, ReloadsKeepTheirLabelsAndTheSameSourceChangesNothing) {
  show(2);
  const auto first = cloud->labels();
  keywords->words = {"甲", "乙", "丙", "丁"};
  cloud->setDataSource(keywords);
  world.advance(1);
  // Setting the same source again is ignored, so the four new words wait for reloadData.
  EXPECT_EQ(cloud->numberOfTags(), 2) << "the same data source again does not reload";
  cloud->reloadData();
  world.advance(1);
  ASSERT_EQ(cloud->labels().size(), 4u);
  // Labels are compared as the same objects, not equal copies.
  EXPECT_EQ(cloud->labels()[0], first[0]) << "labels are kept from one reload to the next";
  EXPECT_EQ(cloud->labels()[1], first[1]);
  EXPECT_EQ(cloud->labels()[3]->text(), "丁");

  // Another data source, while the first lives on, is shown at once.
  auto other = std::make_shared<Keywords>();
  other->words = {"戊"};
  cloud->setDataSource(other);
  world.advance(1);
  EXPECT_EQ(cloud->numberOfTags(), 1);
  EXPECT_EQ(cloud->labels()[0]->text(), "戊");
}

// A source of a thousand long keywords: the cloud draws a bounded number of
// labels, none wider than the sphere, each cut on one line; a tap still
// searches the whole keyword.
TEST_F(Cloud, WhatItDrawsIsBoundedWhateverItsSourceHolds) {
  std::string longWord;
  while (longWord.size() < 255) longWord += "词";
  keywords->words.assign(1000, longWord);
  keywords->words[0] = "短";
  cloud->setDataSource(keywords);
  world.settle();
  step();

  // A thousand words are capped at kMostTags labels, and every one is a subview.
  EXPECT_EQ(cloud->numberOfTags(), RTagCloudView::kMostTags);
  EXPECT_EQ(cloud->labels().size(), static_cast<std::size_t>(RTagCloudView::kMostTags));
  EXPECT_EQ(cloud->subviews().size(), static_cast<std::size_t>(RTagCloudView::kMostTags));
  const auto& shortLabel = cloud->labels()[0];
  EXPECT_LT(shortLabel->bounds().width(), 40) << "a short word keeps its own width";
  const auto& label = cloud->labels()[1];
  EXPECT_EQ(label->bounds().width(), RTagCloudView::kWidestLabel);
  EXPECT_EQ(label->bounds().height(), shortLabel->bounds().height()) << "one line";
  const auto shown = label->displayedLines();
  ASSERT_EQ(shown.size(), 1u);
  // The ellipsis is 3 bytes in UTF-8, hence the last 3.
  EXPECT_EQ(shown[0].substr(shown[0].size() - 3), "…");

  freshCloud();
  keywords->words = {"短", longWord};
  cloud->setDataSource(keywords);
  world.settle();
  step();
  const Point at = onLabel(1);
  fingers.tap(inWindow(at));
  // The tap reports the whole keyword, not the cut text shown.
  EXPECT_EQ(keywords->clicked, std::vector<std::string>{longWord});
}
