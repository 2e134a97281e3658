/*
 * Renders views while layer transitions run and checks pixel colours at chosen moments. It covers
 * reveal, push, moveIn and fade at their midpoints, eased timing, a transition started over
 * another, snapshots that reuse a leaving page's surface, and 3D transforms under perspective.
 * Each test adds a transition to a layer, changes the content under it, advances the fixture's
 * clock and samples window->render(). A render made before the transition is added makes that
 * content the old content.
 */
#include <gtest/gtest.h>

#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/graphics/PixelTesting.h"
#include "tests/ui/AnimationTesting.h"
#include "tests/ui/TestViews.h"

namespace {

using graphics::Color;
using graphics::Point;
using graphics::Rect;
using graphics::Transform3D;
using testsupport::sameColor;
using ui::Transition;
using ui::TransitionSubtype;
using ui::TransitionType;
using uitest::kBlue;
using uitest::kGreen;
using uitest::kRed;
using uitest::PaintedView;

// A page that shows red, then is changed to show blue under a transition.
class TransitionTest : public uitest::AnimationFixture {
 protected:
  TransitionTest() {
    container->addSubview(page);
    window->addSubview(container);
    // Rendering here makes the red page the content a later transition starts from.
    window->render();
  }

  void turnPage(const Transition& transition) {
    // The transition is added before the colour change, so red is captured as the old content and
    // blue becomes the new.
    container->layer().addAnimation(transition);
    page->setBackgroundColor(kBlue);
  }

  // Samples default to the middle row, y = 50.
  Color at(const graphics::Bitmap& bitmap, double x, double y = 50) { return bitmap.colorAt(Point{x, y}); }

  std::shared_ptr<ui::View> container = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
  std::shared_ptr<ui::View> page = [] {
    auto view = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
    view->setBackgroundColor(kRed);
    return view;
  }();
};

TEST_F(TransitionTest, RevealSlidesTheOldContentOffOverTheNew) {
  turnPage({TransitionType::reveal, TransitionSubtype::fromRight, 0.2, ui::TimingFunction::linear()});
  // Halfway through a 0.2 s linear reveal from the right the old page spans -50..50. x = 45 is
  // still red, and x = 55 shows the blue beneath.
  world.advance(0.1);
  const auto mid = window->render();
  // The old page has moved half its width to the left; the new one lies beneath.
  EXPECT_TRUE(sameColor(at(mid, 45), kRed));
  EXPECT_TRUE(sameColor(at(mid, 55), kBlue));
  EXPECT_TRUE(sameColor(at(mid, 150), Color::white())) << "nothing is drawn beyond the layer";
  world.advance(0.1);
  const auto after = window->render();
  EXPECT_TRUE(sameColor(at(after, 5), kBlue));
  // Once the duration is over, the presentation has no transition and no timer remains scheduled.
  EXPECT_FALSE(container->layer().presentation().transition);
  EXPECT_FALSE(timerScheduled());
}

TEST_F(TransitionTest, TheReadersTurnEasesIn) {
  // 0.2 s, ease-in: halfway in time the old page has moved 31.5 % of its width.
  turnPage({TransitionType::reveal, TransitionSubtype::fromRight, 0.2, ui::TimingFunction::easeIn()});
  world.advance(0.1);
  const auto mid = window->render();
  // The old page's right edge is at 100 - 31.5 = 68.5, so x = 67 is still red and x = 70 is blue.
  EXPECT_TRUE(sameColor(at(mid, 67), kRed));
  EXPECT_TRUE(sameColor(at(mid, 70), kBlue));
}

struct MotionCase {
  TransitionType type;
  TransitionSubtype subtype;
  double x, y;   // a point in the container at the midpoint
  Color colour;  // what shows there
};

TEST_F(TransitionTest, KindsAndSidesAtTheMidpoint) {
  // At the midpoint of a one-second linear run the moving page is offset by 50 points. A reveal
  // from the left leaves red at 50..150, a push from the left brings blue in at -50..50, a moveIn
  // from the bottom lays blue over y 50..100, and a reveal from the top moves red down to 50..150.
  const MotionCase cases[] = {
      {TransitionType::reveal, TransitionSubtype::fromLeft, 55, 50, kRed},
      {TransitionType::reveal, TransitionSubtype::fromLeft, 45, 50, kBlue},
      {TransitionType::push, TransitionSubtype::fromLeft, 45, 50, kBlue},
      {TransitionType::push, TransitionSubtype::fromLeft, 55, 50, kRed},
      {TransitionType::push, TransitionSubtype::fromRight, 45, 50, kRed},
      {TransitionType::push, TransitionSubtype::fromRight, 55, 50, kBlue},
      {TransitionType::moveIn, TransitionSubtype::fromBottom, 50, 55, kBlue},
      {TransitionType::moveIn, TransitionSubtype::fromBottom, 50, 45, kRed},
      {TransitionType::reveal, TransitionSubtype::fromTop, 50, 55, kRed},
      {TransitionType::reveal, TransitionSubtype::fromTop, 50, 45, kBlue},
  };
  for (const auto& c : cases) {
    // Each case starts from red, rendered once so that red is the old content again.
    page->setBackgroundColor(kRed);
    window->render();
    turnPage({c.type, c.subtype, 1.0, ui::TimingFunction::linear()});
    world.advance(0.5);
    EXPECT_TRUE(sameColor(at(window->render(), c.x, c.y), c.colour))
        << "type " << static_cast<int>(c.type) << " subtype " << static_cast<int>(c.subtype) << " at " << c.x << ","
        << c.y;
    // The rest of the run is played out, so no transition is left for the next case.
    world.advance(0.5);
  }
}

TEST_F(TransitionTest, FadeDissolvesOpaqueContentWithoutSeeingThrough) {
  turnPage({TransitionType::fade, TransitionSubtype::fromLeft, 0.4, ui::TimingFunction::linear()});
  world.advance(0.1);
  // A quarter of the way through the 0.4 s fade the mix is 0.75 old red and 0.25 new blue. The
  // weights add up to 1, so no background shows through.
  EXPECT_TRUE(sameColor(at(window->render(), 50), Color::rgb(0.75, 0, 0.25)));
  world.advance(0.1);
  EXPECT_TRUE(sameColor(at(window->render(), 50), Color::rgb(0.5, 0, 0.5)));
}

TEST_F(TransitionTest, TheLiveContentKeepsChangingUnderTheTransition) {
  auto painted = std::make_shared<PaintedView>(Rect{0, 0, 100, 100}, kGreen);
  turnPage({TransitionType::reveal, TransitionSubtype::fromRight, 1.0, ui::TimingFunction::linear()});
  world.advance(0.5);
  // At x = 75 the new content shows beside the half-revealed old page, including the green view
  // added after the transition began.
  page->addSubview(painted);  // drawn in the display pass of the next render
  EXPECT_TRUE(sameColor(at(window->render(), 75), kGreen));
}

TEST_F(TransitionTest, ANewTransitionStartsFromWhatShowsNow) {
  turnPage({TransitionType::reveal, TransitionSubtype::fromRight, 1.0, ui::TimingFunction::linear()});
  world.advance(0.5);
  // The second transition is added at the reveal's midpoint, before the change to green.
  container->layer().addAnimation(Transition{TransitionType::fade, TransitionSubtype::fromLeft, 1.0});
  page->setBackgroundColor(kGreen);
  const auto start = window->render();
  // The half-turned page is the old content now.
  EXPECT_TRUE(sameColor(at(start, 45), kRed));
  EXPECT_TRUE(sameColor(at(start, 55), kBlue));
  world.advance(1.0);
  // After the full second of the fade, only the new green content remains.
  EXPECT_TRUE(sameColor(at(window->render(), 45), kGreen));
}

// A pager turned from a page that leaves: the snapshot is made in the
// leaving page's own surface, overlays and all, and shows as a fresh one would.
class TurnSnapshotTest : public uitest::AnimationFixture {
 protected:
  // A clipping pager with a red page in view, a green page to its right and a 10-point blue strip
  // across the top. Both pages are opaque.
  struct Pager {
    std::shared_ptr<ui::View> view = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
    std::shared_ptr<PaintedView> outgoing = std::make_shared<PaintedView>(Rect{0, 0, 100, 100}, kRed);
    std::shared_ptr<PaintedView> incoming = std::make_shared<PaintedView>(Rect{100, 0, 100, 100}, kGreen);
    std::shared_ptr<PaintedView> overlay = std::make_shared<PaintedView>(Rect{0, 0, 100, 10}, kBlue);

    Pager() {
      view->setClipsToBounds(true);
      for (auto& page : {outgoing, incoming}) {
        page->setOpaque(true);
        view->addSubview(page);
      }
      view->addSubview(overlay);
    }
    // Starts a reveal from the right that may make its snapshot in `leaving`.
    void addTurn(ui::View* leaving) {
      Transition transition{TransitionType::reveal, TransitionSubtype::fromRight, 1.0, ui::TimingFunction::linear()};
      transition.reusesSurfaceOf = leaving;
      view->layer().addAnimation(transition);
    }
    // This dereferences the presentation's transition, so callers check that one is present first.
    const graphics::Bitmap* snapshot() const { return view->layer().presentation().transition->snapshot.get(); }
  };

  Color at(const graphics::Bitmap& bitmap, double x, double y) { return bitmap.colorAt(Point{x, y}); }
};

TEST_F(TurnSnapshotTest, TheLeavingPagesSurfaceHoldsTheSnapshot) {
  Pager pager;
  window->addSubview(pager.view);
  window->render();
  // The first render gives the outgoing page a backing. Its surface is kept to compare with the
  // snapshot.
  cairo_surface_t* const pixels = pager.outgoing->layer().backing()->cairoSurface();
  pager.addTurn(pager.outgoing.get());
  // The pages move only after the turn is added, so the snapshot shows the red page where it was.
  pager.outgoing->setFrame({-100, 0, 100, 100});
  pager.incoming->setFrame({0, 0, 100, 100});
  ASSERT_TRUE(pager.view->layer().presentation().transition);
  EXPECT_EQ(pager.snapshot()->cairoSurface(), pixels);
  // Reusing the surface hands it over, leaving the page without a backing.
  EXPECT_EQ(pager.outgoing->layer().backing(), nullptr);
  world.advance(0.5);
  const auto mid = window->render();
  EXPECT_TRUE(sameColor(at(mid, 25, 50), kRed));  // the old page, half gone to the left
  EXPECT_TRUE(sameColor(at(mid, 25, 5), kBlue));   // with the overlay it had
  // Incoming now sits at 0..100 and shows green right of x = 50, where the old page has slid off.
  EXPECT_TRUE(sameColor(at(mid, 75, 50), kGreen));
  EXPECT_EQ(pager.outgoing->draws, 1);  // off the pager now: not drawn again

  // Turned back, the page is drawn again without what the snapshot added.
  world.advance(1.0);
  pager.outgoing->setFrame({0, 0, 100, 100});
  pager.incoming->setFrame({100, 0, 100, 100});
  pager.overlay->setHidden(true);
  // Back in view with the overlay hidden, the red page is drawn afresh, so the blue strip the
  // snapshot held is gone at (50, 5).
  EXPECT_TRUE(sameColor(at(window->render(), 50, 5), kRed));
  EXPECT_EQ(pager.outgoing->draws, 2);
}

TEST_F(TurnSnapshotTest, APageThatDoesNotCoverTheWholeGetsAFreshSnapshot) {
  struct Case {
    const char* name;
    std::function<void(Pager&)> arrange;
  };
  // Each case breaks one condition for reusing the surface. In the first the page is not opaque,
  // in the second it leaves a 10-point band of the pager uncovered, and in the third an opaque
  // view lies over all of it.
  const Case cases[] = {
      {"not opaque", [](Pager& p) { p.outgoing->setOpaque(false); }},
      {"smaller than the pager", [](Pager& p) { p.outgoing->setFrame({0, 0, 100, 90}); }},
      {"under an opaque view",
       [](Pager& p) {
         p.overlay->setOpaque(true);
         p.overlay->setFrame({0, 0, 100, 100});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pager pager;
    c.arrange(pager);
    window->addSubview(pager.view);
    window->render();
    ASSERT_NE(pager.outgoing->layer().backing(), nullptr);
    cairo_surface_t* const pixels = pager.outgoing->layer().backing()->cairoSurface();
    pager.addTurn(pager.outgoing.get());
    ASSERT_TRUE(pager.view->layer().presentation().transition);
    // In these cases the snapshot gets its own surface and the page keeps its backing unchanged.
    EXPECT_NE(pager.snapshot()->cairoSurface(), pixels);
    ASSERT_NE(pager.outgoing->layer().backing(), nullptr);
    EXPECT_EQ(pager.outgoing->layer().backing()->cairoSurface(), pixels);
    // The pager is taken out so the next case's pager is not drawn under it.
    pager.view->removeFromSuperview();
  }
}

TEST_F(TransitionTest, AWindowCrossDissolvesToAScreenPresentedOverIt) {
  auto presentedScreen = addView({0, 0, 320, 480}, kGreen);
  // The screen is removed and added back after the fade is set, so the window without it is the
  // old content.
  presentedScreen->removeFromSuperview();
  window->layer().addAnimation(Transition{TransitionType::fade, TransitionSubtype::fromLeft, 0.3});
  window->addSubview(presentedScreen);
  world.advance(0.15);
  const auto mid = window->render();
  // At x = 50 the red page fades to green, giving (0.5, 0.5, 0). At x = 200 the white there fades
  // to green, giving (0.5, 1, 0.5).
  EXPECT_TRUE(sameColor(at(mid, 50), Color::rgb(0.5, 0.5, 0)));
  EXPECT_TRUE(sameColor(at(mid, 200), Color::rgb(0.5, 1, 0.5)));
  world.advance(0.15);
  EXPECT_TRUE(sameColor(at(window->render(), 50), kGreen));
}

// --- 3D ---

class Layer3D : public uitest::AnimationFixture {
 protected:
  Layer3D() {
    Transform3D perspective;
    // m34 = -0.001 gives the 1000-point eye distance the cases below rely on, applied to the
    // cloud's sublayers.
    perspective.m34 = -0.001;
    cloud->layer().setSublayerTransform(perspective);
    window->addSubview(cloud);
    cloud->addSubview(label);
  }

  // The label's left edge as drawn, along its middle row.
  double leftEdge() {
    // Row 240 is the label's middle, 230 + 20 / 2. A pixel counts when it is strongly red and
    // weakly green, and -1 means no part of the label was drawn.
    const auto bitmap = window->render(1);
    for (int x = 0; x < bitmap.pixelWidth(); ++x) {
      if (bitmap.pixelAt(x, 240).red > 0.5 && bitmap.pixelAt(x, 240).green < 0.5) return x;
    }
    return -1;
  }

  std::shared_ptr<ui::View> cloud = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
  std::shared_ptr<ui::View> label = [] {
    auto view = std::make_shared<ui::View>(Rect{150, 230, 20, 20});
    view->setBackgroundColor(kRed);
    return view;
  }();
};

TEST_F(Layer3D, DepthUnderPerspectiveScalesAboutTheSuperviewsCentre) {
  // Eye at 1000 points: z = 120 shows 1/0.88 as large, z = -120 1/1.12 as large.
  const std::pair<double, double> cases[] = {{0, 150}, {120, 160 - 10 / 0.88}, {-120, 160 - 10 / 1.12}};
  for (const auto& [z, edge] : cases) {
    label->layer().setTransform3D(Transform3D::translation(0, 0, z));
    EXPECT_NEAR(leftEdge(), edge, 1.0) << "z = " << z;
  }
  // A pure x move of 100 shifts the edge from 150 to 250 with no scaling.
  label->layer().setTransform3D(Transform3D::translation(100, 0, 0));
  EXPECT_NEAR(leftEdge(), 250, 1.0);
  label->layer().setTransform3D(Transform3D::translation(0, 0, 1200));  // behind the eye
  // At z = 1200 the label is past the eye at 1000, so none of it is drawn.
  EXPECT_EQ(leftEdge(), -1);
}

TEST_F(Layer3D, TheLayerTransformAnimatesInABlock) {
  ui::beginAnimations("startup");
  ui::setAnimationDuration(0.5);
  ui::setAnimationCurve(ui::AnimationCurve::easeInOut);
  label->layer().setTransform3D(Transform3D::translation(100, 0, 0));
  ui::commitAnimations();
  world.advance(0.25);
  // The test expects exactly half of the 100-point move at half the time under easeInOut, putting
  // the edge at 150 + 50 = 200.
  EXPECT_NEAR(label->layer().presentedTransform3D().m41, 50, 1e-6);
  EXPECT_NEAR(leftEdge(), 200, 1.0);
  world.advance(0.25);
  // After the full 0.5 s the presented transform is cleared and the model value shows, an edge at
  // 250.
  EXPECT_FALSE(label->layer().presentation().transform3D);
  EXPECT_NEAR(leftEdge(), 250, 1.0);
}

TEST_F(Layer3D, OpacityIsTheViewsAlpha) {
  label->layer().setOpacity(0.2);
  // Setting the layer's opacity is read back as the view's alpha.
  EXPECT_DOUBLE_EQ(label->alpha(), 0.2);
  EXPECT_DOUBLE_EQ(label->layer().opacity(), 0.2);
}

}  // namespace
