/*
 * Checks how a window composites its view tree into a bitmap: scale, group opacity, hiding,
 * clipping, rounded corners, borders, transforms, bounds origins, presentation values, content
 * modes, pattern fills and PNG output. Most tests use the Compositing fixture: they add views to
 * its 320x480-point white window, call render() to replace the placeholder bitmap, then sample
 * colours in points with at() and compare them with expectColor. at() reads only the last render,
 * so each change must be followed by render() before sampling. The group-blending test instead
 * builds one window per case and compares whole bitmaps with a reference blended directly through
 * cairo.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <numbers>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/support/PixelComparison.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TestViews.h"

namespace {

using graphics::AffineTransform;
using graphics::Color;
using graphics::Fill;
using graphics::Point;
using graphics::Rect;
using ui::View;
using ui::Window;
using uitest::kBlue;
using uitest::kGreen;
using uitest::kRed;
using uitest::PaintedView;

// Compares all four channels with a small tolerance, so values that come back slightly off after
// rendering still match; where names the sample point in the failure message.
void expectColor(Color actual, Color expected, const char* where) {
  constexpr double tolerance = 0.02;
  EXPECT_NEAR(actual.red, expected.red, tolerance) << where;
  EXPECT_NEAR(actual.green, expected.green, tolerance) << where;
  EXPECT_NEAR(actual.blue, expected.blue, tolerance) << where;
  EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << where;
}

std::shared_ptr<View> filled(const Rect& frame, Color color) {
  auto view = std::make_shared<View>(frame);
  view->setBackgroundColor(color);
  return view;
}

// Each test gets a fresh fixture, so views added in one test never reach another.
class Compositing : public ::testing::Test {
 protected:
  Compositing() { window->setBackgroundColor(Color::white()); }

  // Samples the last render in points, which colorAt maps to pixels; pixelAt, used below, indexes
  // pixels directly.
  Color at(double x, double y) { return rendered.colorAt(Point{x, y}); }
  void render() { rendered = window->render(); }

  std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  // A 1x1 placeholder until render() replaces it; sampling before the first render would read this
  // placeholder.
  graphics::Bitmap rendered{graphics::Size{1, 1}};
};

TEST_F(Compositing, RendersAtTheWindowScale) {
  window->addSubview(filled({10, 10, 100, 100}, kRed));
  render();
  // The 320x480-point window renders at scale 2 by default, giving 640x960 pixels.
  EXPECT_EQ(rendered.pixelWidth(), 640);
  EXPECT_EQ(rendered.pixelHeight(), 960);
  // The view starts at x = 10 points, which is pixel 20 at scale 2, so pixel 19 must still show
  // the white window.
  expectColor(rendered.pixelAt(20, 20), kRed, "first pixel of the view");
  expectColor(rendered.pixelAt(19, 19), Color::white(), "last pixel before it");
  // An explicit scale argument of 1 overrides the window's scale and gives one pixel per point.
  EXPECT_EQ(window->render(1).pixelWidth(), 320);
}

TEST_F(Compositing, GroupAlphaBlendsTheWholeSubtreeAtOnce) {
  // The red child covers its blue parent exactly, so only red should reach the window: red at 0.5
  // over white is (1, 0.5, 0.5). Blending each layer on its own would instead give blue at 0.5
  // over white, (0.5, 0.5, 1), then red at 0.5 over that, (0.75, 0.25, 0.5).
  auto parent = filled({0, 0, 100, 100}, kBlue);
  parent->addSubview(filled({0, 0, 100, 100}, kRed));
  parent->setAlpha(0.5);
  window->addSubview(parent);
  window->addSubview(filled({200, 0, 100, 100}, kBlue.withAlpha(0.5)));
  render();
  // The blue under the red child does not show through: the group is blended as one.
  expectColor(at(50, 50), Color::rgb(1, 0.5, 0.5), "half-transparent group");
  // A colour with alpha 0.5 on a lone view blends normally: blue at 0.5 over white is (0.5, 0.5,
  // 1).
  expectColor(at(250, 50), Color::rgb(0.5, 0.5, 1), "half-transparent colour");
}

TEST_F(Compositing, HiddenAndTransparentViewsShowNothing) {
  auto hiddenParent = filled({0, 0, 100, 100}, kBlue);
  hiddenParent->addSubview(filled({0, 0, 50, 50}, kRed));
  hiddenParent->setHidden(true);
  auto transparent = filled({100, 0, 100, 100}, kBlue);
  transparent->setAlpha(0);
  window->addSubview(hiddenParent);
  window->addSubview(transparent);
  render();
  // The red child is not hidden itself; it disappears because its parent is, so hiding covers the
  // whole subtree.
  expectColor(at(25, 25), Color::white(), "under a hidden parent");
  expectColor(at(150, 50), Color::white(), "alpha 0");
}

TEST_F(Compositing, ClipsSubviewsOnlyWhenAsked) {
  auto clipping = filled({0, 0, 50, 50}, kBlue);
  clipping->setClipsToBounds(true);
  clipping->addSubview(filled({25, 25, 50, 50}, kGreen));
  auto open = filled({100, 0, 50, 50}, kBlue);
  open->addSubview(filled({25, 25, 50, 50}, kGreen));
  window->addSubview(clipping);
  window->addSubview(open);
  render();
  // The green child spans 25..75 in window points; (40,40) lies in both it and the clip, (60,60)
  // in the child only, so the clipped view shows white there.
  expectColor(at(40, 40), kGreen, "inside the clip");
  expectColor(at(60, 60), Color::white(), "outside the clip");
  // The unclipped parent spans x 100..150, its child 125..175, so (160,60) lies in the overhang
  // beyond the parent.
  expectColor(at(160, 60), kGreen, "unclipped overhang");
}

TEST_F(Compositing, CornerRadiusRoundsTheBackgroundAndClipsWhenAsked) {
  auto rounded = filled({0, 0, 100, 100}, kRed);
  rounded->layer().setCornerRadius(30);
  auto roundedClipping = filled({100, 0, 100, 100}, kBlue);
  roundedClipping->layer().setCornerRadius(30);
  roundedClipping->setClipsToBounds(true);
  roundedClipping->addSubview(filled({0, 0, 100, 100}, kGreen));
  auto roundedOpen = filled({200, 0, 100, 100}, kBlue);
  roundedOpen->layer().setCornerRadius(30);
  roundedOpen->addSubview(filled({0, 0, 100, 100}, kGreen));
  for (const auto& v : {rounded, roundedClipping, roundedOpen}) window->addSubview(v);
  render();
  // With radius 30 the corner arc is centred at (30,30); (2,2) lies about 39.6 from it, outside
  // the arc, while (15,15) lies about 21.2 from it, inside.
  expectColor(at(2, 2), Color::white(), "rounded-off corner");
  expectColor(at(50, 2), kRed, "top edge middle");
  expectColor(at(15, 15), kRed, "inside the curve");
  // Rounding plus clipping cuts the square green child's corner, so white shows; without clipping
  // (202,2) shows the child's square green corner over the rounded blue.
  expectColor(at(102, 2), Color::white(), "clipped child's corner");
  expectColor(at(150, 50), kGreen, "clipped child's middle");
  expectColor(at(202, 2), kGreen, "unclipped child's corner");
}

TEST_F(Compositing, BorderLiesInsideOverTheSubviews) {
  auto bordered = filled({10, 10, 100, 100}, Color::white());
  bordered->addSubview(filled({0, 0, 100, 100}, kGreen));
  bordered->layer().setBorderWidth(4);
  bordered->layer().setBorderColor(kBlue);
  window->addSubview(bordered);
  render();
  // The view spans x 10..110 and its 4-point border x 10..14 and 106..110, so 9.5 lies just
  // outside, 11 and 108.5 inside the border, 16 inside it.
  expectColor(at(9.5, 50), Color::white(), "outside");
  // The border is drawn after the green subview, so it covers the subview rather than lying
  // beneath it.
  expectColor(at(11, 50), kBlue, "border over the subview");
  expectColor(at(108.5, 50), kBlue, "right border");
  expectColor(at(16, 50), kGreen, "inside the border");
}

TEST_F(Compositing, TransformsAndBoundsOriginsMoveWhatIsDrawn) {
  auto shrunk = filled({0, 0, 100, 100}, kRed);
  shrunk->setTransform(AffineTransform::scale(0.5, 0.5));
  auto scrolled = filled({100, 0, 100, 100}, Color::white());
  scrolled->setBounds({0, 50, 100, 100});
  scrolled->addSubview(filled({0, 50, 100, 10}, kGreen));  // at the top once scrolled
  window->addSubview(shrunk);
  window->addSubview(scrolled);
  render();
  // Scaling by 0.5 about the centre (50,50) shrinks the 0..100 square to 25..75, so (20,20) is
  // outside and (30,30) inside.
  expectColor(at(20, 20), Color::white(), "outside the shrunk view");
  expectColor(at(30, 30), kRed, "inside the shrunk view");
  // The bounds origin y = 50 shifts content up by 50, so the subview at y 50..60 shows at window y
  // 0..10 within the frame's x 100..200.
  expectColor(at(150, 5), kGreen, "scrolled content at the top");
  expectColor(at(150, 55), Color::white(), "below the scrolled content");

  shrunk->setTransform(AffineTransform::rotation(std::numbers::pi / 4));  // a diamond about (50,50)
  render();
  // Rotated 45 degrees, the 100-point square's tips lie 50*sqrt(2) ≈ 70.7 from the centre, so the
  // top tip reaches y ≈ -20.7 and covers (50,2); (5,5) has |dx| + |dy| = 90 > 70.7 and lies
  // outside.
  expectColor(at(50, 2), kRed, "top tip of the diamond");
  expectColor(at(5, 5), Color::white(), "corner uncovered by the diamond");
}

TEST_F(Compositing, DrawsThePresentedValues) {
  auto view = filled({0, 0, 50, 50}, kRed);
  window->addSubview(view);
  // Presentation values change only what is drawn: the view renders at centre (125,25) in blue
  // while its model centre stays (25,25), as the check below confirms.
  view->layer().presentation().center = Point{125, 25};
  view->layer().presentation().backgroundColor = Fill(kBlue);
  render();
  expectColor(at(25, 25), Color::white(), "model place");
  expectColor(at(125, 25), kBlue, "presented place and colour");
  EXPECT_EQ(view->center(), (Point{25, 25}));

  // Clearing first drops the centre and colour set above, so only the presented alpha of 0 applies
  // in the second render.
  view->layer().clearPresentation();
  view->layer().presentation().alpha = 0;
  render();
  expectColor(at(25, 25), Color::white(), "presented alpha 0");
}

TEST_F(Compositing, DrawnContentFollowsTheContentMode) {
  auto stretched = std::make_shared<PaintedView>(Rect{0, 0, 10, 10}, kRed);
  auto pinned = std::make_shared<PaintedView>(Rect{100, 0, 10, 10}, kRed);
  pinned->setContentMode(ui::ContentMode::topLeft);
  window->addSubview(stretched);
  window->addSubview(pinned);
  // The first display draws the content at 10x10; the frames change afterwards without another
  // display, so the render reuses that content and places it by content mode.
  window->displayIfNeeded();
  stretched->setFrame({0, 0, 40, 40});
  pinned->setFrame({100, 0, 40, 40});
  render();
  // With its content mode left as constructed, the 10x10 content is expected to cover the whole
  // 40x40 frame.
  expectColor(at(35, 35), kRed, "stretched to the new size");
  expectColor(at(105, 5), kRed, "kept at the top left");
  // Pinned to the top left, the content stays 10x10 at x 100..110, so (135,35) inside the new
  // frame shows white.
  expectColor(at(135, 35), Color::white(), "not stretched");
}

TEST_F(Compositing, ATranslucentLeafShowsItsContentBeyondItsBounds) {
  auto overflowing = std::make_shared<PaintedView>(Rect{0, 0, 40, 40}, kRed);
  overflowing->setContentMode(ui::ContentMode::center);
  window->addSubview(overflowing);
  window->displayIfNeeded();
  // Drawn at 40x40, then shrunk to 20x20 at (10,10) in center mode, the content stays 40x40
  // centred at (20,20), spanning 0..40, beyond the new bounds.
  overflowing->setFrame({10, 10, 20, 20});
  overflowing->setAlpha(0.5);
  render();
  // (5,5) lies in the content but outside the bounds 10..30; red at alpha 0.5 over white gives (1,
  // 0.5, 0.5), so the overflow is still drawn and blended.
  expectColor(at(5, 5), Color::rgb(1, 0.5, 0.5), "content placed outside the bounds");
  expectColor(at(45, 45), Color::white(), "beyond the content");
}

// Fills its bounds with a gradient from a translucent red to an opaque blue,
// so that every column blends differently.
class GradientView : public View {
 public:
  using View::View;
  void draw(graphics::Context& context, const Rect& rect) override { paintGradient(context.cairo(), rect); }

  // Draws the gradient over the given rect, so its colours run from the rect's left edge to its
  // right edge whatever the rect's origin; the pattern is released once the fill is done.
  static void paintGradient(cairo_t* cr, const Rect& rect) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(rect.minX(), 0, rect.maxX(), 0);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0, 0, 0.3);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0, 0, 1, 1);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
  }
};

graphics::Image gradientImage(graphics::Size size) {
  // The size is taken in points and the scale 2 matches the window's, so each bitmap pixel covers
  // one window pixel when shown at that size.
  graphics::Bitmap bitmap(size, 2);  // pixel for pixel at the window's scale
  graphics::Context context(bitmap);
  GradientView::paintGradient(context.cairo(), {0, 0, size.width, size.height});
  return graphics::Image::fromBitmap(bitmap);
}

// A translucent view shows its content blended as one group at its alpha,
// however that is reached: the window's picture equals the picture of the
// view alone (at alpha 1) blended at that alpha over the picture without it.
TEST_F(Compositing, TranslucentContentBlendsAsAGroupWhereverItLands) {
  // Builds an image view with a gradient image of imageSize points and places it in frame with the
  // given content mode.
  const auto imageView = [](const Rect& frame, graphics::Size imageSize, ui::ContentMode mode) {
    auto view = std::make_shared<ui::ImageView>(gradientImage(imageSize));
    view->setFrame(frame);
    view->setContentMode(mode);
    return std::shared_ptr<View>(view);
  };
  // A 60x40 image centred in a 40x30 frame overflows by 10 points left and right and 5 points top
  // and bottom, so clipping removes content on every side; radius rounds that clip.
  const auto clipped = [&](double radius) {
    auto view = imageView({20, 30, 40, 30}, {60, 40}, ui::ContentMode::center);
    view->setClipsToBounds(true);
    view->layer().setCornerRadius(radius);
    return view;
  };
  struct Case {
    const char* name;
    std::function<std::shared_ptr<View>()> make;
  };
  // The cases place content on and off the pixel grid at scale 2: 20.5 points is pixel 41, a whole
  // pixel, while 20.25 points is pixel 40.5, between pixels.
  const Case cases[] = {
      {"an image on whole points", [&] { return imageView({20, 30, 60, 40}, {60, 40}, ui::ContentMode::scaleToFill); }},
      {"drawn content half a point off (whole pixels)",
       [] { return std::shared_ptr<View>(std::make_shared<GradientView>(Rect{20.5, 30.5, 60, 40})); }},
      {"content a quarter point off", [&] { return imageView({20.25, 30, 60, 40}, {60, 40}, ui::ContentMode::scaleToFill); }},
      {"content clipped to the bounds", [&] { return clipped(0); }},
      {"content clipped to rounded corners", [&] { return clipped(8); }},
      {"a background under the content",
       [&] {
         auto view = imageView({20, 30, 60, 40}, {60, 40}, ui::ContentMode::scaleToFill);
         view->setBackgroundColor(kGreen);
         return view;
       }},
  };
  constexpr double alpha = 0.6;
  // Renders a fresh 160x120 window; without a background it holds only the view, over no window
  // colour or other views, and with one it has white plus a red strip and a half-transparent green
  // band under the view.
  const auto pictureOf = [](bool withBackground, const std::shared_ptr<View>& view) {
    auto window = std::make_shared<Window>(Rect{0, 0, 160, 120});
    if (withBackground) {
      window->setBackgroundColor(Color::white());
      window->addSubview(filled({0, 0, 50, 120}, kRed));
      window->addSubview(filled({0, 50, 160, 30}, kGreen.withAlpha(0.5)));
    }
    if (view) window->addSubview(view);
    return window->render();
  };
  for (const Case& c : cases) {
    // Each picture needs its own view instance from make(), since one view is put into a different
    // window each time.
    const graphics::Bitmap alone = pictureOf(false, c.make());
    // The reference: the background picture with the view's alone picture painted over it at alpha
    // 0.6, as one flat image.
    graphics::Bitmap expected = pictureOf(true, nullptr);
    {
      // The inner block ends the context's life before expected is used in the comparison below.
      graphics::Context context(expected);
      cairo_set_source_surface(context.cairo(), alone.cairoSurface(), 0, 0);
      cairo_paint_with_alpha(context.cairo(), alpha);
    }
    auto view = c.make();
    view->setAlpha(alpha);
    // The test expects an empty report from pixelDifference, meaning the translucent view renders
    // the same as the reference.
    EXPECT_EQ(testsupport::pixelDifference(pictureOf(true, view), expected), "") << c.name;
  }
}

TEST_F(Compositing, PatternBackgroundsStartAtTheViewsTopLeft) {
  // A 2x1-point tile at scale 2: red on its first point, blue on its second, so the pattern
  // repeats every 2 points.
  graphics::Bitmap tile(graphics::Size{2, 1}, 2);  // pixel for pixel at the window's scale
  {
    graphics::Context context(tile);
    context.fillRect({0, 0, 1, 1}, Fill(kRed));
    context.fillRect({1, 0, 1, 1}, Fill(kBlue));
  }
  auto view = std::make_shared<View>(Rect{11, 0, 20, 20});
  view->setBackgroundColor(Fill::pattern(graphics::Image::fromBitmap(tile)));
  window->setBackgroundColor(Fill::pattern(graphics::Image::fromBitmap(tile)));
  window->addSubview(view);
  render();
  expectColor(at(0.5, 30.5), kRed, "window pattern at 0");
  expectColor(at(1.5, 30.5), kBlue, "window pattern at 1");
  // The view starts at x = 11; a pattern aligned to the window would put 11.5 at 11.5 mod 2 = 1.5,
  // blue, so red here shows the view's pattern starts at its own left edge.
  expectColor(at(11.5, 0.5), kRed, "view pattern at its own 0");
  expectColor(at(12.5, 0.5), kBlue, "view pattern at its own 1");
}

TEST_F(Compositing, SavesAPngOfTheWholeWindow) {
  testsupport::TempFolder folder;
  auto card = filled({40, 60, 240, 160}, Color::rgb(0.2, 0.4, 0.8));
  card->layer().setCornerRadius(16);
  card->layer().setBorderWidth(3);
  card->layer().setBorderColor(Color::black());
  card->setClipsToBounds(true);
  card->addSubview(filled({-20, 100, 280, 80}, Color::rgb(1, 0.8, 0.2)));
  auto badge = std::make_shared<PaintedView>(Rect{200, 300, 60, 60}, kRed);
  badge->layer().setCornerRadius(12);
  badge->setClipsToBounds(true);
  badge->setTransform(AffineTransform::rotation(0.3));
  auto ghost = filled({40, 300, 120, 120}, kGreen);
  ghost->setAlpha(0.4);
  window->addSubview(card);
  window->addSubview(ghost);
  window->addSubview(badge);
  const auto path = folder.path() / "tree.png";
  // Saves a tree with a rounded, bordered, clipping card, a translucent view and a rotated
  // clipping badge; the size check below reads the file back rather than the in-memory render.
  ASSERT_TRUE(window->savePNG(path));
  const auto image = graphics::Image::fromFile(path);
  EXPECT_EQ(image.pixelWidth(), 640);
  EXPECT_EQ(image.pixelHeight(), 960);
  // When this environment variable is set, another copy goes to the path it names for a person to
  // look at; that call's result is not checked.
  if (const char* keep = std::getenv("NOVELSHELF_KEEP_PNG")) window->savePNG(keep);
}

TEST(CompositingErrors, UnwritablePathFailsCleanly) {
  testsupport::TempFolder folder;
  const auto notAFolder = folder.path() / "plain-file";
  // Writes a plain file, then uses it as a folder in the output path below, so the save cannot
  // create its file.
  std::ofstream(notAFolder) << "x";
  auto window = std::make_shared<Window>(Rect{0, 0, 10, 10});
  // The save is expected to report failure by returning false rather than by ending the test.
  EXPECT_FALSE(window->savePNG(notAFolder / "window.png"));
}

}  // namespace
