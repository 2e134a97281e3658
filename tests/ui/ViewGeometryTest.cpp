/*
 * Tests view geometry: how frame, centre, bounds and transform derive from one another, and how
 * points and rectangles convert between views. Conversions go through bounds origins, transforms,
 * separate windows and views that are not in any window. It also checks that only size changes
 * make `layoutIfNeeded` run `layoutSubviews`, and that `sizeToFit` keeps the frame's origin. The
 * local `expectNear` helpers compare within 1e-9, because rotations leave small floating-point
 * errors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using ui::View;
using ui::Window;

constexpr double kPi = 3.14159265358979323846;

void expectNear(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void expectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Frame {10,20,100,50} has centre (10+50, 20+25) = (60,45). Setting centre (100,100) puts the
// origin at (100−50, 100−25) = (50,75).
TEST(ViewGeometry, FrameCenterAndBoundsStayInStep) {
  View view(Rect{10, 20, 100, 50});
  EXPECT_EQ(view.center(), (Point{60, 45}));
  EXPECT_EQ(view.bounds(), (Rect{0, 0, 100, 50}));

  view.setCenter({100, 100});
  EXPECT_EQ(view.frame(), (Rect{50, 75, 100, 50}));

  // A bounds origin scrolls the content; it does not move the view.
  view.setBounds({30, 40, 100, 50});
  EXPECT_EQ(view.frame(), (Rect{50, 75, 100, 50}));
  // The centre stays at (100,100), so a 200×10 size puts the origin at (100−100, 100−5) = (0,95).
  view.setBounds({30, 40, 200, 10});  // resizes about the centre
  EXPECT_EQ(view.frame(), (Rect{0, 95, 200, 10}));
  // Setting the frame changes only the bounds size; the bounds origin (30,40) is kept.
  view.setFrame({0, 0, 20, 20});
  EXPECT_EQ(view.bounds(), (Rect{30, 40, 20, 20}));
}

// Scaling 2× about the centre (50,25) gives a 200×100 frame at (−50,−25). A quarter turn of 100×50
// gives a 50×100 frame at (25,−25). Bounds and centre stay as they were.
TEST(ViewGeometry, TransformTurnsAboutTheCentre) {
  View view(Rect{0, 0, 100, 50});
  view.setTransform(AffineTransform::scale(2, 2));
  expectNear(view.frame(), {-50, -25, 200, 100});
  EXPECT_EQ(view.bounds(), (Rect{0, 0, 100, 50}));

  view.setTransform(AffineTransform::rotation(kPi / 2));
  expectNear(view.frame(), {25, -25, 50, 100});
  EXPECT_EQ(view.center(), (Point{50, 25}));
}

// The scroller's bounds start at y 150, so content at y 160 sits 10 below its top. On screen that
// is (10+5, 20+10) = (15,30), and a null target means the window.
TEST(ViewGeometry, ConvertsThroughBoundsOriginsAndTransforms) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  auto scroller = std::make_shared<View>(Rect{10, 20, 200, 200});
  scroller->setBounds({0, 150, 200, 200});  // scrolled down by 150
  auto content = std::make_shared<View>(Rect{5, 160, 40, 20});
  window->addSubview(scroller);
  scroller->addSubview(content);

  // (0,0) of the content is (5,160) in the scroller's bounds, 10 below its top on screen.
  expectNear(content->convertPointToView({0, 0}, scroller.get()), {5, 160});
  expectNear(content->convertPointToView({0, 0}, nullptr), {15, 30});
  expectNear(content->convertPointToView({0, 0}, window.get()), {15, 30});
  expectNear(window->convertPointToView({15, 30}, content.get()), {0, 0});
  expectNear(content->convertPointFromView({15, 30}, nullptr), {0, 0});

  // A half turn of the content about its centre (25,170 in the scroller).
  content->setTransform(AffineTransform::rotation(kPi));
  // About the content's centre (20,10 in its own space), a half turn sends offset (−20,−10) to
  // (+20,+10). From (25,170) that lands at (45,180), and the far corner (40,20) lands at (5,160).
  expectNear(content->convertPointToView({0, 0}, scroller.get()), {45, 180});
  expectNear(content->convertPointToView({40, 20}, scroller.get()), {5, 160});
  expectNear(scroller->convertPointToView({45, 180}, content.get()), {0, 0});

  // Rectangles come back as bounding boxes.
  auto sibling = std::make_shared<View>(Rect{100, 100, 10, 10});
  sibling->setTransform(AffineTransform::scale(2, 2));  // covers 95..115 on screen
  window->addSubview(sibling);
  // The rotated content still covers {15,30,40,20} on screen. In the sibling's space this is
  // (screen − 95)/2, which gives origin (−40,−32.5) and size 20×10.
  expectNear(sibling->convertRectToView({0, 0, 10, 10}, nullptr), {95, 95, 20, 20});
  expectNear(content->convertRectToView({0, 0, 40, 20}, sibling.get()), {(15 - 95) / 2.0, (30 - 95) / 2.0, 20, 10});
  expectNear(sibling->convertRectFromView({0, 0, 40, 20}, content.get()), {(15 - 95) / 2.0, (30 - 95) / 2.0, 20, 10});

  // A round trip through every space returns the point.
  const Point p{3.25, 7.5};
  expectNear(scroller->convertPointFromView(content->convertPointToView(p, scroller.get()), content.get()), p);
}

// Converting between windows goes through each window's frame: a's origin is (10,10) on screen and
// b's is (20,120), so a to b gives (10−20, 10−120).
TEST(ViewGeometry, ConvertsBetweenWindowsThroughTheirFrames) {
  auto top = std::make_shared<Window>(Rect{0, 0, 320, 480});
  auto lower = std::make_shared<Window>(Rect{0, 100, 320, 380});
  auto a = std::make_shared<View>(Rect{10, 10, 50, 50});
  auto b = std::make_shared<View>(Rect{20, 20, 50, 50});
  top->addSubview(a);
  lower->addSubview(b);
  // a's (0,0) is (10,10) on screen; b's (0,0) is (20,120).
  expectNear(a->convertPointToView({0, 0}, b.get()), {-10, -110});
  expectNear(b->convertPointToView({0, 0}, a.get()), {10, 110});
  // The null view means the view's own window, not the screen.
  expectNear(b->convertPointToView({0, 0}, nullptr), {20, 20});
}

// Without a window, a null target means the root's own frame space: child (5,5) plus root origin
// (100,100) gives (105,105).
TEST(ViewGeometry, ViewsOutsideAWindowConvertInTheirRootSpace) {
  auto root = std::make_shared<View>(Rect{100, 100, 50, 50});
  auto child = std::make_shared<View>(Rect{5, 5, 10, 10});
  root->addSubview(child);
  expectNear(child->convertPointToView({0, 0}, root.get()), {5, 5});
  expectNear(child->convertPointToView({0, 0}, nullptr), {105, 105});
}

// A new view lays out once on its first `layoutIfNeeded`. A second call, or a move, lays out
// nothing. A 10×10 frame changes the size, so layout runs again.
TEST(ViewGeometry, SizeChangesAskForLayout) {
  struct Counting : View {
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
  };
  auto view = std::make_shared<Counting>();
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 1);
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 1);
  view->setCenter({5, 5});  // moving is not resizing
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 1);
  view->setFrame({0, 0, 10, 10});
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 2);
}

// `sizeToFit` takes its size from `sizeThatFits` and keeps the origin (7,9). The base
// `sizeThatFits` returns the current size and ignores its argument.
TEST(ViewGeometry, SizeToFitKeepsTheOrigin) {
  struct Fixed : View {
    Size sizeThatFits(Size) const override { return {30, 12}; }
  };
  Fixed view;
  view.setFrame({7, 9, 100, 100});
  view.sizeToFit();
  EXPECT_EQ(view.frame(), (Rect{7, 9, 30, 12}));
  View plain(Rect{1, 2, 3, 4});
  EXPECT_EQ(plain.sizeThatFits({100, 100}), (Size{3, 4}));
}

}  // namespace
