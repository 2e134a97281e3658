/*
 * Draws the bookshelf images, each bitmap scale times its point size: a wall tile of two upright
 * boards, a plank with its cast shadow, a ribbon bookmark, a selection circle and an arrow. Wood
 * is filled pixel by pixel through woodGrain. The rest are cairo paths built in points, then
 * filled and outlined with the Shapes helpers.
 */
#include "tools/imagegen/ShelfImages.h"

#include <cmath>

#include "platform/graphics/Context.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/PixelTile.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/Wood.h"

namespace imagegen {
namespace {

using graphics::Bitmap;
using graphics::Color;
using graphics::Context;

}  // namespace

Bitmap drawShelfWall(int scale) {
  Bitmap wall(128 * scale, 128 * scale, scale);
  const int side = wall.pixelWidth();
  const WoodLook look{rgb255(200, 164, 122), rgb255(170, 132, 92), 4, 0.6};
  fillPixels(wall, [&](int x, int y) {
    // Two boards stand side by side; each has grain of its own, running upwards.
    const int board = x * 2 / side;
    // Passing y as the first coordinate turns the grain upright, and the board number changes the
    // seed so the two boards differ.
    Color c = woodGrain(71 + board, look, double(y) / side, double(x) / side, x, y);
    // A dark line and then a lit one, each scale pixels wide, start each board at x 0 and at half
    // the tile, so repeated tiles show a groove at every board edge.
    const int seam = x % (side / 2);
    if (seam < scale) c = shadeColor(c, -0.22);
    if (seam >= scale && seam < 2 * scale) c = shadeColor(c, 0.08);
    return c;
  });
  return wall;
}

Bitmap drawShelfPlank(int scale) {
  constexpr double width = 105, height = 24;
  Bitmap plank(int(width) * scale, int(height) * scale, scale);
  const int pixelWidth = plank.pixelWidth();
  const double top = 6, front = 14;  // the plank's top surface and its front edge, in points
  Context context(plank);
  cairo_t* cr = context.cairo();
  // The shadow the plank throws on the wall below it, fading out.
  cairo_rectangle(cr, 0, front, width, height - front);
  // The shadow fades from 35% black at the front edge, y 14, to clear at the foot, y 24.
  fillPathWithGradient(cr, Color::black().withAlpha(0.35), Color::black().withAlpha(0), front, height);
  cairo_new_path(cr);
  context.fillRect({0, top, width, front - top}, rgb255(186, 146, 100));
  context.fillRect({0, top, width, 1}, Color::white().withAlpha(0.25));
  Bitmap grain(pixelWidth, int((front - top) * scale), scale);
  const WoodLook look{rgb255(176, 134, 88), rgb255(146, 106, 66), 2, 0.7};
  fillPixels(grain, [&](int x, int y) {
    return woodGrain(72, look, double(x) / pixelWidth, double(y) / grain.pixelHeight(), x, y);
  });
  // The grain starts one point below the plank's top, leaving the highlight line showing, and
  // fills down to the front edge.
  cairo_set_source_surface(cr, grain.cairoSurface(), 0, top + 1);
  cairo_rectangle(cr, 0, top + 1, width, front - top - 1);
  cairo_fill(cr);
  context.fillRect({0, front - 1, width, 1}, Color::black().withAlpha(0.3));
  return plank;
}

Bitmap drawLastReadMark(int scale) {
  Bitmap ribbon(20 * scale, 30 * scale, scale);
  Context context(ribbon);
  cairo_t* cr = context.cairo();
  cairo_move_to(cr, 3, 0);
  cairo_line_to(cr, 17, 0);
  cairo_line_to(cr, 17, 28);
  cairo_line_to(cr, 10, 22);
  cairo_line_to(cr, 3, 28);
  cairo_close_path(cr);
  fillPathWithGradient(cr, rgb255(196, 70, 58), rgb255(160, 46, 40), 0, 28);
  strokePath(cr, Color::black().withAlpha(0.25), 1);
  // A small star marks it as where reading stopped.
  cairo_new_path(cr);
  // Ten points about (10, 10), alternating radius 5 and 2.2 and starting straight up at 36-degree
  // steps, make a five-pointed star. The first line_to acts as a move, because there is no current
  // point.
  for (int i = 0; i < 10; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? 2.2 : 5;
    cairo_line_to(cr, 10 + r * std::cos(angle), 10 + r * std::sin(angle));
  }
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 0.95, 0.85, 0.95);
  cairo_fill(cr);
  return ribbon;
}

Bitmap drawSelectionMark(bool selected, int scale) {
  Bitmap mark(24 * scale, 24 * scale, scale);
  Context context(mark);
  cairo_t* cr = context.cairo();
  cairo_arc(cr, 12, 12, 10, 0, 2 * M_PI);
  if (selected) {
    fillPathWithGradient(cr, rgb255(92, 150, 96), rgb255(58, 118, 66), 2, 22);
    strokePath(cr, Color::white(), 1.5);
    cairo_move_to(cr, 7, 12.5);
    cairo_line_to(cr, 10.5, 16);
    cairo_line_to(cr, 17, 8.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    strokePath(cr, Color::white(), 2.2);
  } else {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill_preserve(cr);
    strokePath(cr, Color::grey(0.35, 0.8), 1.5);
  }
  return mark;
}

Bitmap drawTitleArrow(int scale) {
  Bitmap arrow(16 * scale, 16 * scale, scale);
  Context context(arrow);
  cairo_t* cr = context.cairo();
  cairo_move_to(cr, 4, 6);
  cairo_line_to(cr, 8, 10.5);
  cairo_line_to(cr, 12, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  strokePath(cr, Color::white(), 2);
  return arrow;
}

}  // namespace imagegen
