// What a frame must composite again is what changed, and no more than it.
#include "platform/ui/DamageTracker.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TestViews.h"

namespace {

using graphics::Color;
using graphics::Rect;
using graphics::Region;
using ui::View;
using uitest::PaintedView;

// A view with only an opaque blue background, which draws no content of its own.
std::shared_ptr<View> plain(const Rect& frame) {
  auto view = std::make_shared<View>(frame);
  view->setBackgroundColor(graphics::Fill(Color::rgb(0, 0, 1)));
  return view;
}

// A window with a drawing view, two views that overlap, one far from them,
// and a clipping panel with a subview.
struct Scene {
  // Two frames run before each case, the first damaging the whole window, so the damage a case
  // sees comes from its change alone.
  Scene() {
    window->addSubview(painted);
    window->addSubview(lower);
    window->addSubview(upper);
    window->addSubview(far);
    panel->setClipsToBounds(true);
    window->addSubview(panel);
    panel->addSubview(inside);
    frame();
    frame();
  }
  // A frame as the host makes it: the display pass, then the damage.
  Region frame() {
    // The display pass comes first so content drawn again in it belongs to this frame's damage;
    // the window is tracked at scale 2.
    window->displayIfNeeded();
    return tracker.update(*window, 2);
  }

  // Declared first, so it is constructed before the window and views and destroyed after them.
  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
  std::shared_ptr<PaintedView> painted = std::make_shared<PaintedView>(Rect{10, 10, 100, 40});
  // lower spans 10..70 by 100..160 and upper 40..100 by 130..190, so upper covers lower's
  // bottom-right corner.
  std::shared_ptr<View> lower = plain({10, 100, 60, 60});
  std::shared_ptr<View> upper = plain({40, 130, 60, 60});
  std::shared_ptr<View> far = plain({200, 300, 50, 50});
  // The panel spans 150..250 by 60..160; inside sits at its (20,20), i.e. 170..200 by 80..110 in
  // the window.
  std::shared_ptr<View> panel = plain({150, 60, 100, 100});
  std::shared_ptr<View> inside = plain({20, 20, 30, 30});
  ui::DamageTracker tracker;
};

// The region holds each rectangle (its corners and centre) and no point of
// the window outside them all.
void expectCoversExactly(const Region& damage, const std::vector<Rect>& rects) {
  // The region keeps each point once, so its area is that of the union even where rectangles
  // overlap.
  Region expected;
  for (const Rect& r : rects) expected.add(r);
  for (const Rect& r : rects) {
    // The far corner is sampled half a point in, since maxX and maxY lie on the rectangle's outer
    // edge.
    for (graphics::Point p : {r.origin, r.center(), graphics::Point{r.maxX() - 0.5, r.maxY() - 0.5}}) {
      EXPECT_TRUE(damage.contains(p)) << p.x << "," << p.y;
    }
  }
  // Equal areas together with the sampled points show the damage has nothing beyond the expected
  // rectangles.
  EXPECT_EQ(damage.area(), expected.area());
}

}  // namespace

TEST(DamageTracker, TheFirstFrameDamagesTheWholeViewAndAFrameWithNoChangeNothing) {
  testsupport::TestWorld world;
  ui::Window window(Rect{0, 0, 320, 480});
  // The view lies beyond the 320-point width, so the first frame's damage is the window's bounds
  // alone.
  window.addSubview(plain({400, 0, 10, 10}));  // beyond the bounds: not shown
  ui::DamageTracker tracker;
  expectCoversExactly(tracker.update(window, 2), {{0, 0, 320, 480}});
  EXPECT_TRUE(tracker.update(window, 2).isEmpty());
}

TEST(DamageTracker, DamagesWhereAChangedViewWasAndIsAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    std::function<std::vector<Rect>(Scene&)> damaged;
  };
  const Case cases[] = {
      {"redrawn", [](Scene& s) { s.painted->setNeedsDisplay(); }, [](Scene& s) { return std::vector{s.painted->frame()}; }},
      {"moved",
       [](Scene& s) { s.far->setCenter({s.far->center().x, s.far->center().y + 80}); },
       [](Scene&) { return std::vector<Rect>{{200, 300, 50, 50}, {200, 380, 50, 50}}; }},
      {"hidden", [](Scene& s) { s.far->setHidden(true); }, [](Scene& s) { return std::vector{s.far->frame()}; }},
      {"translucent", [](Scene& s) { s.far->setAlpha(0.5); }, [](Scene& s) { return std::vector{s.far->frame()}; }},
      {"removed", [](Scene& s) { s.far->removeFromSuperview(); }, [](Scene& s) { return std::vector{s.far->frame()}; }},
      {"added beneath all",
       [](Scene& s) { s.window->insertSubviewAt(plain({260, 10, 20, 20}), 0); },
       [](Scene&) { return std::vector<Rect>{{260, 10, 20, 20}}; }},
      {"raised over its neighbour",
       [](Scene& s) { s.window->bringSubviewToFront(s.lower.get()); },
       [](Scene& s) { return std::vector{s.lower->frame()}; }},
      {"a clipped subview moved half out",
       [](Scene& s) { s.inside->setCenter({90, 35}); },
       [](Scene&) { return std::vector<Rect>{{170, 80, 30, 30}, {225, 80, 25, 30}}; }},
      {"its panel moved",
       [](Scene& s) { s.panel->setCenter({s.panel->center().x, s.panel->center().y + 200}); },
       [](Scene&) { return std::vector<Rect>{{150, 60, 100, 100}, {150, 260, 100, 100}}; }},
      {"a border",
       [](Scene& s) { s.upper->layer().setBorderWidth(2); },
       [](Scene& s) { return std::vector{s.upper->frame()}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    // Taken before the change, since the change can move the frames the rectangles come from.
    const std::vector<Rect> expected = c.damaged(scene);
    c.change(scene);
    expectCoversExactly(scene.frame(), expected);
    // A second frame with no further change damages nothing.
    EXPECT_TRUE(scene.frame().isEmpty());
  }
}

// A view whose content is drawn again at every frame of a transition is
// damaged at each, until the transition is over.
TEST(DamageTracker, ATransitionDamagesItsViewAtEveryFrame) {
  Scene scene;
  ui::Transition fade;
  fade.duration = 0.2;
  scene.panel->layer().addAnimation(fade);
  // Six frames of 0.02 seconds reach 0.12, still within the 0.2-second transition, so each damages
  // the panel.
  for (int frame = 0; frame < 6; ++frame) {
    scene.world.advance(0.02);
    expectCoversExactly(scene.frame(), {scene.panel->frame()});
  }
  // Once the transition is over, one more frame damages the panel to show it without the
  // transition, and the next frame damages nothing.
  scene.world.advance(1);
  expectCoversExactly(scene.frame(), {scene.panel->frame()});  // shown without it once more
  EXPECT_TRUE(scene.frame().isEmpty());
}


// The areas a part of a frame drawn again must hold whole: content drawn at
// another size than its pixels by a step that is no whole number of pixman's
// units, and clips with smoothed edges.
TEST(DamageTracker, ListsWhatIsDrawnInStepsOrThroughSmoothedClipsAsIndivisible) {
  const auto picture = [](int width, int height) {
    graphics::Bitmap bitmap(width, height, 1);
    bitmap.clear(Color::rgb(1, 0, 0));
    return graphics::Image::fromBitmap(bitmap);
  };
  struct Case {
    const char* name;
    std::function<std::shared_ptr<View>()> make;
    double scale;
    bool indivisible;
  };
  // At scale 2 a 60x60 picture shown twice as large is a whole step; the stretched case maps 45x31
  // pixels onto 120x80, about 2.67 and 2.58 per pixel, and the other screen maps 120 pixels onto
  // 60 points at scale 3, 1.5 per pixel.
  const Case cases[] = {
      {"a drawn view", [] { return std::make_shared<PaintedView>(Rect{10, 10, 60, 40}); }, 2, false},
      {"a picture at its pixels", [&] { return std::make_shared<ui::ImageView>(picture(120, 80)); }, 2, false},
      {"a picture at twice its pixels", [&] { return std::make_shared<ui::ImageView>(picture(60, 40)); }, 2, false},
      {"a picture stretched", [&] {
         auto view = std::make_shared<ui::ImageView>(picture(45, 31));
         view->setFrame({10, 10, 60, 40});
         return view;
       }, 2, true},
      {"a picture at its pixels on another screen", [&] {
         auto view = std::make_shared<ui::ImageView>(picture(120, 80));
         view->setFrame({10, 10, 60, 40});
         return view;
       }, 3, true},
      {"a picture turned", [&] {
         auto view = std::make_shared<ui::ImageView>(picture(120, 80));
         view->setTransform(graphics::AffineTransform::rotation(0.2));
         return view;
       }, 2, true},
      {"an upright clip", [] {
         auto view = plain({10, 10, 60, 40});
         view->setClipsToBounds(true);
         return view;
       }, 2, false},
      {"a clip off whole pixels", [] {
         // 10.25 points is pixel 20.5 at scale 2, so the clip's edge falls between pixels, unlike
         // 10 points, pixel 20, in the upright clip.
         auto view = plain({10.25, 10, 60, 40});
         view->setClipsToBounds(true);
         return view;
       }, 2, true},
      {"a rounded clip", [] {
         auto view = plain({10, 10, 60, 40});
         view->setClipsToBounds(true);
         view->layer().setCornerRadius(6);
         return view;
       }, 2, true},
      {"a rounded view that does not clip", [] {
         // Rounding without clipping is not listed: only clips with smoothed edges count here.
         auto view = plain({10, 10, 60, 40});
         view->layer().setCornerRadius(6);
         return view;
       }, 2, false},
  };
  for (const Case& c : cases) {
    testsupport::TestWorld world;
    ui::Window window(Rect{0, 0, 320, 480});
    auto view = c.make();
    window.addSubview(view);
    // The scale is set before the display pass and the same scale is passed to update, so both
    // work at that scale.
    window.setScale(c.scale);
    window.displayIfNeeded();
    ui::DamageTracker tracker;
    tracker.update(window, c.scale);
    if (!c.indivisible) {
      EXPECT_TRUE(tracker.indivisible().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(tracker.indivisible().size(), 1u) << c.name;
    // As far as it shows: the window cuts off what lies beyond its edges.
    const Rect area = tracker.indivisible().front(), frame = view->frame().intersection(window.bounds());
    EXPECT_NEAR(area.minX(), frame.minX(), 1e-9) << c.name;
    EXPECT_NEAR(area.minY(), frame.minY(), 1e-9) << c.name;
    EXPECT_NEAR(area.maxX(), frame.maxX(), 1e-9) << c.name;
    EXPECT_NEAR(area.maxY(), frame.maxY(), 1e-9) << c.name;
  }
}
