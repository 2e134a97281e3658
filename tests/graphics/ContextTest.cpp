/*
 * Draws into small bitmaps through Context and reads single pixels back to check transforms,
 * clips, alpha, device scale, rounded rects, degenerate input, font options and pattern fills.
 * Most tests draw inside a scope that ends the Context before its pixels are read. Paired save and
 * restore calls show which settings travel with the saved state. One test hands over a raw cairo_t
 * and checks what is left on it afterwards. The pattern test compares every pixel against cairo
 * painting the same tile itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "tests/graphics/PixelTesting.h"

using namespace graphics;
using testsupport::sameColor;

namespace {
const Color kRed = Color::rgb(1, 0, 0), kBlue = Color::rgb(0, 0, 1), kClear = Color::clear();
}

TEST(ContextTest, TranslateScaleAndConcatMoveWhatIsDrawn) {
  Bitmap out(Size{20, 20}, 1);
  {
    Context context(out);
    context.save();
    context.translate(10, 5);
    context.scale(2, 3);
    context.fillRect({0, 0, 2, 1}, kRed);  // lands on x 10..14, y 5..8
    // Translate then scale map a point as x' = 2x + 10, y' = 3y + 5, hence the matrix {2, 0, 0, 3,
    // 10, 5}.
    EXPECT_EQ(context.transform(), (AffineTransform{2, 0, 0, 3, 10, 5}));
    context.restore();
    EXPECT_TRUE(context.transform().isIdentity());

    // A quarter turn about the origin, then right by 20: (x, y) -> (20 - y, x).
    const AffineTransform turn = AffineTransform::rotation(M_PI / 2).concat(AffineTransform::translation(20, 0));
    context.concat(turn);
    context.fillRect({15, 2, 3, 1}, kBlue);  // x' = 20 - y in 17..18, y' = x in 15..18
  }
  EXPECT_TRUE(sameColor(out.pixelAt(10, 5), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(13, 7), kRed));
  // The filled area ends before x 10 + 2*2 = 14 and before y 5 + 3 = 8, so column 14 and row 8
  // stay clear.
  EXPECT_TRUE(sameColor(out.pixelAt(14, 7), kClear));
  EXPECT_TRUE(sameColor(out.pixelAt(13, 8), kClear));
  EXPECT_TRUE(sameColor(out.pixelAt(9, 5), kClear));
  // Blue spans x 17 up to 18 and y 15 up to 18, so (17,16) is inside while column 18 and row 14
  // are outside.
  EXPECT_TRUE(sameColor(out.pixelAt(17, 16), kBlue));
  EXPECT_TRUE(sameColor(out.pixelAt(18, 16), kClear));
  EXPECT_TRUE(sameColor(out.pixelAt(17, 14), kClear));
}

TEST(ContextTest, ClipLimitsDrawingUntilRestored) {
  Bitmap out(Size{20, 20}, 1);
  {
    Context context(out);
    context.save();
    context.clipToRect({5, 5, 5, 5});
    context.clipToRect({7, 0, 20, 20});  // clips intersect
    // The second clip meets the first: x from 7 to 10 and y from 5 to 10, giving {7, 5, 3, 5}.
    EXPECT_EQ(context.clipBounds(), (Rect{7, 5, 3, 5}));
    context.fillRect({0, 0, 20, 20}, kRed);
    context.restore();
    // After restore no clip remains, so the bottom row fills across its full width.
    context.fillRect({0, 19, 20, 1}, kBlue);
  }
  EXPECT_TRUE(sameColor(out.pixelAt(7, 5), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(9, 9), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(6, 6), kClear));
  EXPECT_TRUE(sameColor(out.pixelAt(10, 6), kClear));
  // Row 10 is the first below the clip's bottom edge.
  EXPECT_TRUE(sameColor(out.pixelAt(8, 10), kClear));
  EXPECT_TRUE(sameColor(out.pixelAt(0, 19), kBlue));
}

TEST(ContextTest, AlphaMultipliesColoursPatternsAndImagesAndIsSavedWithState) {
  Bitmap tile(2, 2, 1);
  tile.clear(kBlue);
  const Image blue = Image::fromBitmap(tile);
  Bitmap out(Size{40, 10}, 1);
  {
    Context context(out);
    context.save();
    // Half alpha applies alike to a solid colour, a pattern and a drawn image. The last rect,
    // drawn after restore at full context alpha with a half-transparent colour, must match the
    // first.
    context.setAlpha(0.5);
    context.fillRect({0, 0, 10, 10}, kRed);
    context.fillRect({10, 0, 10, 10}, Fill::pattern(blue));
    context.drawImage(blue, Rect{20, 0, 10, 10});
    context.restore();
    EXPECT_EQ(context.alpha(), 1);
    context.fillRect({30, 0, 10, 10}, Color::rgb(1, 0, 0, 0.5));
  }
  EXPECT_TRUE(sameColor(out.pixelAt(5, 5), kRed.withAlpha(0.5)));
  EXPECT_TRUE(sameColor(out.pixelAt(15, 5), kBlue.withAlpha(0.5)));
  EXPECT_TRUE(sameColor(out.pixelAt(25, 5), kBlue.withAlpha(0.5)));
  EXPECT_TRUE(sameColor(out.pixelAt(35, 5), kRed.withAlpha(0.5)));
}

TEST(ContextTest, BitmapScaleTwoDrawsInPoints) {
  Bitmap out(Size{10, 10}, 2);
  EXPECT_EQ(out.pixelWidth(), 20);
  {
    Context context(out);
    context.fillRect({1, 1, 1, 1}, kRed);
  }
  // At scale 2 the one-point rect at (1,1) covers pixels 2 and 3 on each axis. colorAt takes
  // points, so (1.5,1.5) falls inside it.
  EXPECT_TRUE(sameColor(out.pixelAt(2, 2), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(3, 3), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(4, 4), kClear));
  EXPECT_TRUE(sameColor(out.colorAt({1.5, 1.5}), kRed));
}

TEST(ContextTest, RoundedRectLeavesCornersAndClearRectEmpties) {
  Bitmap out(Size{20, 20}, 1);
  {
    Context context(out);
    context.fillRoundedRect({0, 0, 20, 20}, 8, kRed);
    context.clearRect({9, 9, 2, 2});
  }
  // With radius 8 the outermost corner pixels fall outside the curve, while the middles of the
  // edges stay filled.
  EXPECT_TRUE(sameColor(out.pixelAt(0, 0), kClear));
  EXPECT_TRUE(sameColor(out.pixelAt(19, 19), kClear));
  EXPECT_TRUE(sameColor(out.pixelAt(10, 0), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(0, 10), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(9, 9), kClear));
}

TEST(ContextTest, BorrowedCairoIsLeftAsItWasHandedOver) {
  Bitmap out(Size{10, 10}, 1);
  cairo_t* cr = cairo_create(out.cairoSurface());
  // The caller's own translation by 2 must survive the Context.
  cairo_translate(cr, 2, 0);
  {
    Context context(cr);
    context.save();
    context.translate(3, 0);
    context.clipToRect({0, 0, 1, 1});
    // No restore: the context unwinds what it left behind.
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // x0 still equal to 2 shows the Context's translate and its open save were undone when it was
  // destroyed.
  EXPECT_EQ(m.x0, 2);
  cairo_rectangle(cr, 0, 0, 8, 10);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_fill(cr);
  cairo_destroy(cr);
  // The fill from 0 to 8, shifted by 2, covers columns 2..9. Column 9 being red also shows the 1x1
  // clip is gone.
  EXPECT_TRUE(sameColor(out.pixelAt(9, 9), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(1, 9), kClear));
}

TEST(ContextTest, DegenerateInputsDrawNothingAndBreakNothing) {
  Bitmap out(Size{10, 10}, 1);
  {
    Context context(out);
    // A zero scale and an all-zero matrix are singular. The later blue fill at (5,5) and a success
    // status show the transform stayed usable.
    context.scale(0, 0);
    context.concat({0, 0, 0, 0, 0, 0});
    context.fillRect({0, 0, NAN, 5}, kRed);
    context.fillRect({0, 0, -5, 5}, kRed);
    // A NaN alpha must not stop the following fill from showing.
    context.setAlpha(NAN);
    context.fillRect({0, 0, 10, 10}, kBlue);
    EXPECT_EQ(cairo_status(context.cairo()), CAIRO_STATUS_SUCCESS);
  }
  EXPECT_TRUE(sameColor(out.pixelAt(5, 5), kBlue));
  Bitmap empty(Size{0, 10}, 1);
  EXPECT_TRUE(empty.isEmpty());
  // Drawing into a zero-width bitmap is allowed and leaves its pixel reading clear.
  Context(empty).fillRect({0, 0, 10, 10}, kRed);
  EXPECT_TRUE(sameColor(empty.pixelAt(0, 0), kClear));
}

TEST(ContextTest, FontSmoothingSwitchesReachCairoAndAreSavedWithState) {
  Bitmap out(Size{4, 4}, 1);
  Context context(out);
  // Reads cairo's current font options and returns antialias and hint metrics together.
  const auto options = [&] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_get_font_options(context.cairo(), o);
    const auto result = std::make_pair(cairo_font_options_get_antialias(o), cairo_font_options_get_hint_metrics(o));
    cairo_font_options_destroy(o);
    return result;
  };
  // Smoothing needs both "allows" and "should"; so does subpixel positioning.
  EXPECT_EQ(options(), std::make_pair(CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_METRICS_OFF));
  context.save();
  context.setShouldSmoothFonts(false);
  context.setAllowsFontSubpixelPositioning(false);
  // Smoothing off gives no antialiasing. Subpixel positioning off turns hint metrics on.
  EXPECT_EQ(options(), std::make_pair(CAIRO_ANTIALIAS_NONE, CAIRO_HINT_METRICS_ON));
  context.setShouldSmoothFonts(true);
  // "Should" alone is not enough: with "allows" off, antialiasing stays off.
  context.setAllowsFontSmoothing(false);
  EXPECT_EQ(options().first, CAIRO_ANTIALIAS_NONE);
  context.restore();
  EXPECT_EQ(options(), std::make_pair(CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_METRICS_OFF));
  // With "allows" still on, turning "should" off for subpixel positioning turns hint metrics on.
  context.setShouldSubpixelPositionFonts(false);
  EXPECT_EQ(options().second, CAIRO_HINT_METRICS_ON);
}

// A tile is kept as it is shown: resampled once when it has another density
// than the surface's, marked as having no alpha when opaque. The fill must
// match cairo's own repeating of the image's tile, over what the surface held
// before, at any place in the tiling, opaque or not, at either density.
TEST(ContextTest, APatternFillsAsCairoRepeatingItsTile) {
  struct Case {
    const char* name;
    double alpha;  // of the tile's first colour
    Point offset;  // the user space's translation
    double tileScale;
  };
  // The cases vary the tile's background alpha, the translation made before the fill, and the
  // tile's own scale.
  for (const Case c : {Case{"opaque", 1, {0, 0}, 1}, Case{"opaque, moved", 1, {3, 5}, 1},
                       Case{"translucent", 0.5, {0, 0}, 1}, Case{"opaque, surface's density", 1, {0, 0}, 2},
                       Case{"opaque, surface's density, moved", 1, {3, 5}, 2},
                       Case{"translucent, surface's density", 0.5, {1, 0}, 2}}) {
    SCOPED_TRACE(c.name);
    Bitmap tileBitmap(Size{4, 4}, c.tileScale);
    {
      Context tile(tileBitmap);
      // The first fill sets the background alpha. The second paints an opaque band over columns 1
      // and 2.
      tile.fillRect({0, 0, 4, 4}, Color{0.9, 0.8, 0.6, c.alpha});
      tile.fillRect({1, 0, 2, 4}, Color::rgb(0.2, 0.3, 0.7));
    }
    const Image image = Image::fromBitmap(tileBitmap);

    // Both outputs start red, so translucent tile pixels show what they blend over.
    Bitmap ours(Size{12, 12}, 2), cairos(Size{12, 12}, 2);
    ours.clear(kRed);
    cairos.clear(kRed);
    {
      Context context(ours);
      context.translate(c.offset.x, c.offset.y);
      // The rect is moved back by the offset so that it still covers the full 12x12 points.
      context.fillRect({-c.offset.x, -c.offset.y, 12, 12}, Fill::pattern(image));
    }
    {
      cairo_t* cr = cairo_create(cairos.cairoSurface());
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.cairoSurface());
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      cairo_matrix_t points;
      // The pattern matrix maps user space into tile pixels, so scaling by tileScale reads that
      // many tile pixels per user unit.
      cairo_matrix_init_scale(&points, c.tileScale, c.tileScale);
      cairo_pattern_set_matrix(pattern, &points);
      cairo_set_source(cr, pattern);
      cairo_paint(cr);
      cairo_pattern_destroy(pattern);
      cairo_destroy(cr);
    }
    // The 12-point bitmap at scale 2 has 24x24 pixels. ASSERT ends the case at the first mismatch.
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        ASSERT_TRUE(sameColor(ours.pixelAt(x, y), cairos.pixelAt(x, y))) << x << "," << y;
      }
    }
  }
}
