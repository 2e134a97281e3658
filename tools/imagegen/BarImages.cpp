/*
 * Draws the catalogue's and the shelf's bar images: the navigation and tab bar tiles, the tab
 * selection highlight and the two bar button backgrounds. Sizes and coordinates given to the
 * context are in points, and each bitmap has scale times as many pixels per side. The two bar
 * tiles start from a speckled gradient made by barTile, and the context then adds one-point edge
 * lines.
 */
#include "tools/imagegen/BarImages.h"

#include "platform/graphics/Context.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/PixelTile.h"
#include "tools/imagegen/Shapes.h"

namespace imagegen {
namespace {

using graphics::Bitmap;
using graphics::Color;
using graphics::Context;

// A gradient with faint speckle, for a bar tile of the given size in points.
Bitmap barTile(int width, int height, Color top, Color bottom, std::uint64_t seed, int scale) {
  // The gradient fraction counts pixel rows and divides by pixelHeight - 1, so the top row is
  // exactly `top` and the bottom row exactly `bottom`. At scale 2 a 44-point bar has 88 rows, so
  // the divisor is 87.
  Bitmap bar(width * scale, height * scale, scale);
  fillPixels(bar, [&](int x, int y) {
    // The lattice value is moved down by 0.5 and scaled by 0.03, so the shade change stays small.
    // The seed picks the pattern, which is why each bar passes its own.
    const double speckle = latticeValue(seed, x, y) - 0.5;
    return shadeColor(mixColor(top, bottom, y / double(bar.pixelHeight() - 1)), speckle * 0.03);
  });
  return bar;
}

}  // namespace

Bitmap drawNavigationBarBackground(int scale) {
  Bitmap bar = barTile(64, 44, rgb255(104, 94, 83), rgb255(74, 66, 58), 51, scale);
  Context context(bar);
  context.fillRect({0, 0, 64, 1}, Color::white().withAlpha(0.12));
  // The last point row, 43 of 44, is darkened as the bar's lower edge.
  context.fillRect({0, 43, 64, 1}, Color::black().withAlpha(0.4));
  return bar;
}

Bitmap drawTabBarBackground(int scale) {
  Bitmap bar = barTile(64, 49, rgb255(66, 60, 53), rgb255(42, 38, 34), 52, scale);
  Context context(bar);
  // The reverse of the navigation bar: a dark line on row 0 and the highlight on row 1 just below
  // it.
  context.fillRect({0, 0, 64, 1}, Color::black().withAlpha(0.45));
  context.fillRect({0, 1, 64, 1}, Color::white().withAlpha(0.10));
  return bar;
}

Bitmap drawTabSelectionIndicator(int scale) {
  Bitmap indicator(64 * scale, 49 * scale, scale);
  Context context(indicator);
  cairo_t* cr = context.cairo();
  // Over the whole height of the item, so that it holds the icon and the title.
  addRoundedRectPath(cr, {3.5, 1.5, 57, 46}, 6);
  // The gradient runs from y 1 to 48, just outside the rectangle's top at 1.5 and bottom at 47.5.
  // The half-point offsets put the 1-point stroke on whole pixels.
  fillPathWithGradient(cr, Color::white().withAlpha(0.16), Color::white().withAlpha(0.06), 1, 48);
  strokePath(cr, Color::white().withAlpha(0.12), 1);
  return indicator;
}

Bitmap drawBarButtonBackground(int scale) {
  Bitmap button(60 * scale, 30 * scale, scale);
  Context context(button);
  drawButtonBody(context.cairo(), {0, 0, 60, 30},
                 {rgb255(120, 108, 96), rgb255(82, 73, 64), Color::black().withAlpha(0.45), 5, 0});
  // A light line just inside the top edge, as on the bar itself.
  context.fillRect({5, 1.5, 50, 1}, Color::white().withAlpha(0.15));
  return button;
}

Bitmap drawBackButtonBackground(int scale) {
  Bitmap button(50 * scale, 30 * scale, scale);
  Context context(button);
  cairo_t* cr = context.cairo();
  const double r = 5;
  // The outline starts at the left point (1, 15) and runs up to (13, 1.5). It goes along the top,
  // round two right-hand corners of radius 5 and back along the bottom. close_path then draws the
  // lower slanted edge back to the point.
  cairo_move_to(cr, 1, 15);
  cairo_line_to(cr, 13, 1.5);
  cairo_line_to(cr, 49 - r, 1.5);
  cairo_arc(cr, 49 - r, 1.5 + r, r, -M_PI / 2, 0);
  cairo_line_to(cr, 49, 28.5 - r);
  cairo_arc(cr, 49 - r, 28.5 - r, r, 0, M_PI / 2);
  cairo_line_to(cr, 13, 28.5);
  cairo_close_path(cr);
  fillPathWithGradient(cr, rgb255(120, 108, 96), rgb255(82, 73, 64), 1.5, 28.5);
  strokePath(cr, Color::black().withAlpha(0.45), 1);
  return button;
}

}  // namespace imagegen
