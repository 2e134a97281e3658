/*
 * Tests the window's display pass, in which displayIfNeeded lays views out and then draws the ones
 * that need it, giving each drawn view a pixel surface the size of its bounds at the window's
 * scale. PaintedView counts its draws and keeps the rect it was last asked to draw, so the tests
 * can check draw counts, needsDisplay flags and the layer's backing surface after each pass. A
 * view that does not show is still drawn when marked, but it gives up its surface once it has
 * stayed unseen for Window::kPassesKeptUnseen passes. Each test gets its own fixture and so its
 * own 320x480 window.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Context.h"
#include "platform/ui/Window.h"
#include "tests/ui/TestViews.h"

namespace {

using graphics::Color;
using graphics::Rect;
using ui::View;
using ui::Window;
using uitest::PaintedView;

// Fixture for the display tests; gtest builds a new one for each test, so no test sees another's
// window or views.
class DisplayPass : public ::testing::Test {
 protected:
  // Enough passes for a view that does not show to give up its surface.
  void passUnseen() {
    // The <= runs kPassesKeptUnseen + 1 passes, one more than a surface is kept unseen, so the
    // release has happened by the time the loop ends.
    for (std::uint64_t i = 0; i <= Window::kPassesKeptUnseen; ++i) window->displayIfNeeded();
  }

  // The window is 320 by 480 points; several cases below place views just past its right edge at x
  // = 320 or beyond.
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 480});
};

TEST_F(DisplayPass, DrawsEveryViewOnceAtFirstThenOnlyMarkedOnes) {
  auto a = std::make_shared<PaintedView>(Rect{0, 0, 100, 100});
  auto b = std::make_shared<PaintedView>(Rect{100, 0, 100, 100});
  window->addSubview(a);
  a->addSubview(b);
  // On the first pass every view in the window is drawn, including views that were never marked.
  window->displayIfNeeded();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 1);

  // Nothing was marked, so a second pass draws nothing.
  window->displayIfNeeded();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 1);

  // Two marks before one pass give a single draw, not two.
  b->setNeedsDisplay();
  b->setNeedsDisplay();
  window->displayIfNeeded();
  EXPECT_EQ(a->draws, 1);
  // Marking the child b does not redraw its superview a.
  EXPECT_EQ(b->draws, 2);
  // The flag is cleared by the draw.
  EXPECT_FALSE(b->needsDisplay());
}

// Each view here is out of sight in a different way: hidden, alpha 0, lying beyond the window's
// 320-point width, or under a hidden superview. Each one is still drawn on the first pass and
// again when marked.
TEST_F(DisplayPass, DrawsMarkedViewsThatAreNotOnScreen) {
  auto hidden = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  hidden->setHidden(true);
  auto transparent = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  transparent->setAlpha(0);
  auto offscreen = std::make_shared<PaintedView>(Rect{640, 0, 320, 480});  // the right slot of a pager
  auto underHidden = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  // A plain View has no drawing of its own, so it is left out of the draw checks; only its
  // PaintedView child is counted.
  auto hiddenParent = std::make_shared<View>(Rect{0, 0, 10, 10});
  hiddenParent->setHidden(true);
  hiddenParent->addSubview(underHidden);
  for (auto v : {std::static_pointer_cast<View>(hidden), std::static_pointer_cast<View>(transparent),
                 std::static_pointer_cast<View>(offscreen), hiddenParent}) {
    window->addSubview(v);
  }
  // The window itself is not yet visible either.
  window->displayIfNeeded();
  for (auto* v : {hidden.get(), transparent.get(), offscreen.get(), underHidden.get()}) {
    EXPECT_EQ(v->draws, 1);
    v->setNeedsDisplay();
  }
  window->displayIfNeeded();
  for (auto* v : {hidden.get(), transparent.get(), offscreen.get(), underHidden.get()}) EXPECT_EQ(v->draws, 2);
}

// A view outside every window is not touched by this window's pass; adding it to the window gets
// it drawn on the next pass without an explicit mark.
TEST_F(DisplayPass, ViewsOutsideAWindowWaitUntilTheyJoinOne) {
  auto view = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  window->displayIfNeeded();
  EXPECT_EQ(view->draws, 0);
  window->addSubview(view);
  window->displayIfNeeded();
  EXPECT_EQ(view->draws, 1);
}

// The frame is at (10, 10) but the bounds origin is (100, 200). Draw is given the bounds, not the
// frame, and the context's transform maps the bounds origin to pixel (0, 0).
TEST_F(DisplayPass, DrawsInBoundsCoordinatesOverTheWholeBounds) {
  auto view = std::make_shared<PaintedView>(Rect{10, 10, 40, 30});
  view->setBounds({100, 200, 40, 30});
  graphics::AffineTransform seen;
  // Captures the context transform while the draw is running, so the test can check what the view
  // drew in.
  view->onDraw = [&](graphics::Context& context) { seen = context.transform(); };
  window->addSubview(view);
  window->displayIfNeeded();
  EXPECT_EQ(view->lastRect, (Rect{100, 200, 40, 30}));
  // The bounds origin lands on the surface's top left.
  const auto topLeft = seen.apply(graphics::Point{100, 200});
  EXPECT_NEAR(topLeft.x, 0, 1e-9);
  EXPECT_NEAR(topLeft.y, 0, 1e-9);
  ASSERT_NE(view->layer().backing(), nullptr);
  // 40 by 30 points become 80 by 60 pixels, which is two pixels per point before any setScale
  // call.
  EXPECT_EQ(view->layer().backing()->pixelWidth(), 80);
  EXPECT_EQ(view->layer().backing()->pixelHeight(), 60);
  // The bottom-right pixel (79, 59) carries the view's red, so the drawing reached the whole
  // surface and not only part of it.
  EXPECT_EQ(view->layer().backing()->pixelAt(79, 59), uitest::kRed);
}

// Neither a plain View nor the window draws anything of its own, so the pass gives neither of them
// a backing surface.
TEST_F(DisplayPass, ViewsThatDoNotDrawKeepNoSurface) {
  auto plain = std::make_shared<View>(Rect{0, 0, 100, 100});
  window->addSubview(plain);
  window->displayIfNeeded();
  EXPECT_EQ(plain->layer().backing(), nullptr);
  EXPECT_EQ(window->layer().backing(), nullptr);
}

// A frame with zero width is not drawn, even on the first pass.
TEST_F(DisplayPass, EmptyViewsAreNotDrawnUntilTheyHaveASize) {
  auto view = std::make_shared<PaintedView>(Rect{0, 0, 0, 20});
  window->addSubview(view);
  window->displayIfNeeded();
  EXPECT_EQ(view->draws, 0);
  // Once the frame is resized and the view is marked, the view is drawn.
  view->setFrame({0, 0, 10, 20});
  view->setNeedsDisplay();
  window->displayIfNeeded();
  EXPECT_EQ(view->draws, 1);
}

// A draw that marks a view which was already drawn earlier in the same pass gets that view drawn
// again before displayIfNeeded returns.
TEST_F(DisplayPass, DrawingThatMarksAnotherViewIsFollowedUpInTheSamePass) {
  // As a page view's draw updates the labels of its screen.
  auto label = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  auto page = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  page->onDraw = [&](graphics::Context&) { label->setNeedsDisplay(); };
  window->addSubview(label);  // drawn before the page in tree order
  window->addSubview(page);
  window->displayIfNeeded();
  // The label's first draw comes in tree order, and its second comes from the page's mark, so
  // there are two draws in one pass.
  EXPECT_EQ(label->draws, 2);
  EXPECT_FALSE(label->needsDisplay());

  // A view that marks itself at every draw does not hang the pass.
  page->onDraw = [&](graphics::Context&) { page->setNeedsDisplay(); };
  page->setNeedsDisplay();
  window->displayIfNeeded();
  // The page drew once on the first pass, so a count from 2 to 6 means between one and five draws
  // in this pass. That bounds the repeats without fixing an exact limit.
  EXPECT_GE(page->draws, 2);
  EXPECT_LE(page->draws, 6);
}

// The child starts with an empty Rect{}, and an empty view is not drawn. It is drawn once at 100
// by 100, half of the pager's 200 by 100, only because layoutSubviews ran before the drawing.
TEST_F(DisplayPass, LaysOutBeforeDrawing) {
  struct Pager : View {
    std::shared_ptr<PaintedView> child = std::make_shared<PaintedView>(Rect{});
    Pager() { addSubview(child); }
    void layoutSubviews() override { child->setFrame({0, 0, bounds().width() / 2, bounds().height()}); }
  };
  auto pager = std::make_shared<Pager>();
  pager->setFrame({0, 0, 200, 100});
  window->addSubview(pager);
  window->displayIfNeeded();
  EXPECT_EQ(pager->child->draws, 1);
  EXPECT_EQ(pager->child->lastRect, (Rect{0, 0, 100, 100}));
}

// No view is marked here. A resize alone redraws a view in ContentMode::redraw, while a view in
// ContentMode::topLeft keeps its old surface and is not drawn again.
TEST_F(DisplayPass, RedrawModeRedrawsOnResizeOthersKeepTheirSurface) {
  auto redraw = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  redraw->setContentMode(ui::ContentMode::redraw);
  auto topLeft = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  topLeft->setContentMode(ui::ContentMode::topLeft);
  window->addSubview(redraw);
  window->addSubview(topLeft);
  window->displayIfNeeded();
  redraw->setFrame({0, 0, 20, 20});
  topLeft->setFrame({0, 0, 20, 20});
  window->displayIfNeeded();
  EXPECT_EQ(redraw->draws, 2);
  EXPECT_EQ(topLeft->draws, 1);
}

// A scale change redraws the view without a mark. At scale 1 a 10-point view has a 10-pixel-wide
// surface.
TEST_F(DisplayPass, ScaleChangeRedrawsAtTheNewScale) {
  auto view = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  window->addSubview(view);
  window->displayIfNeeded();
  window->setScale(1);
  window->displayIfNeeded();
  EXPECT_EQ(view->draws, 2);
  EXPECT_EQ(view->layer().backing()->pixelWidth(), 10);
}

}  // namespace

// Only what can be seen keeps pixels; the rest draws all the same (for what
// drawing tells its screen) and gets its surface back when it shows.
TEST_F(DisplayPass, ViewsThatDoNotShowKeepNoSurfaceAndAreDrawnWhenTheyShow) {
  // Each case pairs a way to put the 50 by 50 view out of sight with a way to bring it back, and
  // each callback is given the view and its 100 by 100 parent.
  struct Case {
    const char* name;
    std::function<void(View& view, View& parent)> hide;
    std::function<void(View& view, View& parent)> show;
  };
  const Case cases[] = {
      {"hidden", [](View& v, View&) { v.setHidden(true); }, [](View& v, View&) { v.setHidden(false); }},
      {"under a hidden view", [](View&, View& p) { p.setHidden(true); }, [](View&, View& p) { p.setHidden(false); }},
      {"transparent", [](View& v, View&) { v.setAlpha(0); }, [](View& v, View&) { v.setAlpha(0.5); }},
      {"beside the window", [](View& v, View&) { v.setFrame({320, 0, 50, 50}); },
       [](View& v, View&) { v.setFrame({270, 0, 50, 50}); }},
      {"clipped away by its superview",
       [](View& v, View& p) {
         // The view moves to y = 100, just below the clipping parent's 100-point height, so none
         // of it shows. The matching show step moves it to y = 50, inside the parent.
         p.setClipsToBounds(true);
         v.setFrame({0, 100, 50, 50});
       },
       [](View& v, View& p) { v.setFrame({0, 50, 50, 50}); }},
      {"scrolled out of its superview",
       [](View&, View& p) {
         // The parent's bounds origin is x = 100, so it shows x = 100..200 of its own space, and
         // the view at 0..50 lies outside that. The show step sets the origin to 40, which shows
         // 40..140 and so brings back the view's strip from 40 to 50.
         p.setClipsToBounds(true);
         p.setFrame({100, 0, 100, 100});
         p.setBounds({100, 0, 100, 100});  // the view lies left of what the parent shows
       },
       [](View&, View& p) { p.setBounds({40, 0, 100, 100}); }},
  };
  // Every case runs in the same fixture window. A new parent and view are made each time, so the
  // draw counts below start from zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto view = std::make_shared<PaintedView>(Rect{0, 0, 50, 50});
    parent->addSubview(view);
    window->addSubview(parent);
    window->displayIfNeeded();
    ASSERT_NE(view->layer().backing(), nullptr);

    c.hide(*view, *parent);
    window->displayIfNeeded();
    EXPECT_NE(view->layer().backing(), nullptr);  // kept a moment, in case it shows again at once
    // After the extra unseen passes the surface is gone.
    passUnseen();
    EXPECT_EQ(view->layer().backing(), nullptr);
    // Marked while unseen, the view is drawn, for whatever its drawing sets up, but it gets no
    // surface back.
    view->setNeedsDisplay();
    window->displayIfNeeded();
    EXPECT_EQ(view->draws, 2);  // marked: drawn without a surface
    EXPECT_EQ(view->layer().backing(), nullptr);

    // Once the view shows again it is drawn without a mark (the third draw), and its surface comes
    // back carrying the view's red.
    c.show(*view, *parent);
    window->displayIfNeeded();
    EXPECT_EQ(view->draws, 3);
    ASSERT_NE(view->layer().backing(), nullptr);
    EXPECT_EQ(view->layer().backing()->pixelAt(0, 0), uitest::kRed);
    // A further pass draws nothing more.
    window->displayIfNeeded();
    EXPECT_EQ(view->draws, 3);
    // Taking the parent out of the window keeps this case's views out of the next case.
    parent->removeFromSuperview();
  }
}

// Removing a view from its window frees its surface at once, before any pass runs. Adding it back
// gets it drawn again on the next pass.
TEST_F(DisplayPass, AViewThatLeavesItsWindowGivesUpItsSurfaceAndIsDrawnWhenItComesBack) {
  auto view = std::make_shared<PaintedView>(Rect{0, 0, 10, 10});
  window->addSubview(view);
  window->displayIfNeeded();
  view->removeFromSuperview();
  EXPECT_EQ(view->layer().backing(), nullptr);
  window->addSubview(view);
  window->displayIfNeeded();
  EXPECT_EQ(view->draws, 2);
  ASSERT_NE(view->layer().backing(), nullptr);
}

TEST_F(DisplayPass, AViewAnAnimationCarriesOffTheWindowKeepsItsSurfaceUntilItHasGone) {
  auto view = std::make_shared<PaintedView>(Rect{0, 0, 50, 50});
  window->addSubview(view);
  window->displayIfNeeded();
  // The presentation center stays at the old on-screen spot while the model center moves far
  // outside the window. While the presentation still shows the view, the pass keeps its surface.
  view->layer().presentation().center = view->center();  // still shown where it was
  view->setCenter({1000, 25});
  window->displayIfNeeded();
  EXPECT_NE(view->layer().backing(), nullptr);
  // Once the presentation is cleared, the view is unseen, and the following passes free its
  // surface. Moving the view never caused a second draw.
  view->layer().clearPresentation();
  passUnseen();
  EXPECT_EQ(view->layer().backing(), nullptr);
  EXPECT_EQ(view->draws, 1);
}

// A view that is marked while it does not show is drawn in that pass and loses its surface right
// away, without waiting the usual unseen passes.
TEST_F(DisplayPass, AViewMarkedWhileItDoesNotShowLetsGoOfItsSurfaceAtOnce) {
  auto view = std::make_shared<PaintedView>(Rect{0, 0, 50, 50});
  window->addSubview(view);
  window->displayIfNeeded();
  view->setFrame({400, 0, 50, 50});  // a pager's page moved to the far slot and given a new page
  view->setNeedsDisplay();
  window->displayIfNeeded();
  EXPECT_EQ(view->draws, 2);
  EXPECT_EQ(view->layer().backing(), nullptr);
}
