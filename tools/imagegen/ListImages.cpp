/*
 * Draws the catalogue's small images. Each bitmap is scale times its point size while shapes are
 * given in points, so scale 2 gives the same picture at double resolution. Row and tag buttons
 * share drawButtonBody with different colours and corner radii. The textured images use fixed
 * noise seeds, so every run gives the same pixels.
 */
#include "tools/imagegen/ListImages.h"

#include <cmath>

#include "platform/graphics/Context.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/PixelTile.h"
#include "tools/imagegen/Shapes.h"

namespace imagegen {
namespace {

using graphics::Bitmap;
using graphics::Color;
using graphics::Context;

Bitmap rowButton(Color top, Color bottom, Color edge, int scale) {
  Bitmap button(41 * scale, 29 * scale, scale);
  Context context(button);
  drawButtonBody(context.cairo(), {0, 0, 41, 29}, {top, bottom, edge, 6});
  return button;
}

}  // namespace

Bitmap drawAlternateRowBackground(int scale) {
  Bitmap tile(64 * scale, 64 * scale, scale);
  const int side = tile.pixelWidth();
  fillPixels(tile, [&](int x, int y) {
    // Dividing by the tile's pixel side makes the 2 x 2 lattice span the tile once and wrap at its
    // edges at either scale; the speckle stays per pixel.
    const double clouds = fractalNoise(61, double(x) / side, double(y) / side, 2, 2, 3) - 0.5;
    const double speckle = latticeValue(62, x, y) - 0.5;
    return shadeColor(rgb255(245, 241, 233), clouds * 0.04 + speckle * 0.03);
  });
  return tile;
}

Bitmap drawReadButtonBackground(int scale) {
  return rowButton(rgb255(226, 241, 220), rgb255(194, 222, 186), rgb255(92, 128, 84).withAlpha(0.55), scale);
}

Bitmap drawDownloadButtonBackground(int scale) {
  return rowButton(rgb255(252, 236, 212), rgb255(238, 206, 160), rgb255(150, 110, 60).withAlpha(0.55), scale);
}

Bitmap drawTagButtonBackground(int scale) {
  Bitmap button(31 * scale, 29 * scale, scale);
  Context context(button);
  drawButtonBody(context.cairo(), {0, 0, 31, 29},
                 {rgb255(250, 247, 240), rgb255(232, 226, 214), rgb255(150, 138, 120).withAlpha(0.55), 9});
  return button;
}

Bitmap drawCoverPlaceholder(int scale) {
  Bitmap cover(120 * scale, 160 * scale, scale);
  const int width = cover.pixelWidth(), height = cover.pixelHeight();
  fillPixels(cover, [&](int x, int y) {
    const double clouds = fractalNoise(63, double(x) / width, double(y) / height, 3, 4, 3) - 0.5;
    return shadeColor(rgb255(224, 219, 210), clouds * 0.05);
  });
  // An open book, drawn in a line a shade darker than the card.
  Context context(cover);
  cairo_t* cr = context.cairo();
  const double cx = 60, cy = 80;
  // A single outline covers both pages. It runs from the spine's top out to the top-left corner,
  // down the left edge, back in to the spine's foot, out and up the right edge, and home.
  cairo_move_to(cr, cx, cy - 14);
  cairo_curve_to(cr, cx - 10, cy - 20, cx - 22, cy - 20, cx - 30, cy - 15);
  cairo_line_to(cr, cx - 30, cy + 17);
  cairo_curve_to(cr, cx - 22, cy + 12, cx - 10, cy + 12, cx, cy + 18);
  cairo_curve_to(cr, cx + 10, cy + 12, cx + 22, cy + 12, cx + 30, cy + 17);
  cairo_line_to(cr, cx + 30, cy - 15);
  cairo_curve_to(cr, cx + 22, cy - 20, cx + 10, cy - 20, cx, cy - 14);
  cairo_close_path(cr);
  // The spine is a separate subpath, stroked with the outline in one call.
  cairo_move_to(cr, cx, cy - 14);
  cairo_line_to(cr, cx, cy + 18);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  strokePath(cr, rgb255(168, 160, 148), 2);
  return cover;
}

Bitmap drawAddCategoryIcon(int scale) {
  Bitmap icon(24 * scale, 24 * scale, scale);
  Context context(icon);
  cairo_t* cr = context.cairo();
  cairo_arc(cr, 12, 12, 10.5, 0, 2 * M_PI);
  // The gradient spans the circle's full height, 12 minus and plus 10.5. The kept path is then
  // outlined.
  fillPathWithGradient(cr, rgb255(178, 134, 88), rgb255(142, 100, 60), 1.5, 22.5);
  strokePath(cr, Color::black().withAlpha(0.25), 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 12, 7);
  cairo_line_to(cr, 12, 17);
  cairo_move_to(cr, 7, 12);
  cairo_line_to(cr, 17, 12);
  strokePath(cr, Color::white(), 2.2);
  return icon;
}

}  // namespace imagegen
