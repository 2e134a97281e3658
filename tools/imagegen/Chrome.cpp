/*
 * Draws the reader's chrome: the day and night toolbar tiles, the two halves of the slider track
 * and its knob, the list button background and the dotted separator tile. The toolbar tiles share
 * drawBar and the track halves share drawTrack; they differ only in colours, highlight strength
 * and speckle seed. All sizes are in points, and each bitmap has scale times as many pixels per
 * side.
 */
#include "tools/imagegen/Chrome.h"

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

constexpr int kToolbarWidth = 64, kToolbarHeight = 44;

// A vertical gradient from top to bottom with faint speckle, a light line
// along the top edge and a dark one above it, as a bar seen from the front.
Bitmap drawBar(Color top, Color bottom, double highlight, std::uint64_t seed, int scale) {
  Bitmap bar(kToolbarWidth * scale, kToolbarHeight * scale, scale);
  fillPixels(bar, [&](int x, int y) {
    // t counts pixel rows, 0 on the first and 1 on the last, so the bar's ends are exactly `top`
    // and `bottom` at either scale.
    const double t = y / double(bar.pixelHeight() - 1);
    const double speckle = latticeValue(seed, x, y) - 0.5;
    return shadeColor(mixColor(top, bottom, t), speckle * 0.03);
  });
  Context context(bar);
  // Row 0 is dark and row 1 carries the highlight, whose alpha the caller chooses: 0.14 by day and
  // 0.06 at night.
  context.fillRect({0, 0, double(kToolbarWidth), 1}, Color::black().withAlpha(0.35));
  context.fillRect({0, 1, double(kToolbarWidth), 1}, Color::white().withAlpha(highlight));
  return bar;
}

void addCapsulePath(cairo_t* cr, double x, double y, double width, double height) {
  const double r = height / 2;
  // A new sub-path, so the first arc does not draw a line from whatever point was current before.
  cairo_new_sub_path(cr);
  // The right half-circle runs from top to bottom round the right side, and the left one from
  // bottom back to top. The second arc's start is joined to the first arc's end as the bottom
  // edge, and close_path draws the top edge.
  cairo_arc(cr, x + width - r, y + r, r, -M_PI / 2, M_PI / 2);
  cairo_arc(cr, x + r, y + r, r, M_PI / 2, 3 * M_PI / 2);
  cairo_close_path(cr);
}

Bitmap drawTrack(Color top, Color bottom, Color edge, int scale) {
  Bitmap track(21 * scale, 9 * scale, scale);
  Context context(track);
  cairo_t* cr = context.cairo();
  // The capsule spans y 2 to 7 and x 0.5 to 20.5 inside the 21 x 9 bitmap, and the gradient spans
  // the same y 2 to 7.
  addCapsulePath(cr, 0.5, 2, 20, 5);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 2, 0, 7);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.red, top.green, top.blue);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.red, bottom.green, bottom.blue);
  cairo_set_source(cr, gradient);
  // fill_preserve keeps the path, so the same outline is then stroked in the edge colour. The
  // pattern can be destroyed once it is set, since cairo keeps its own reference.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gradient);
  cairo_set_source_rgba(cr, edge.red, edge.green, edge.blue, edge.alpha);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  return track;
}

}  // namespace

Bitmap drawToolbarBackground(int scale) {
  return drawBar(rgb255(92, 84, 75), rgb255(60, 54, 48), 0.14, 41, scale);
}

Bitmap drawNightToolbarBackground(int scale) {
  return drawBar(rgb255(30, 31, 35), rgb255(17, 18, 20), 0.06, 42, scale);
}

Bitmap drawSliderMinimumTrack(int scale) {
  return drawTrack(rgb255(222, 160, 92), rgb255(190, 122, 58), rgb255(150, 95, 45).withAlpha(0.8), scale);
}

Bitmap drawSliderMaximumTrack(int scale) {
  return drawTrack(rgb255(178, 172, 162), rgb255(214, 209, 200), rgb255(120, 114, 106).withAlpha(0.6), scale);
}

Bitmap drawSliderThumb(int scale) {
  Bitmap thumb(28 * scale, 28 * scale, scale);
  Context context(thumb);
  cairo_t* cr = context.cairo();
  const double cx = 14, cy = 13.5, r = 11;
  // A soft shadow: rings fading out below the knob.
  for (int i = 4; i >= 1; --i) {
    cairo_arc(cr, cx, cy + 1.2, r + i * 0.7, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
    cairo_fill(cr);
  }
  // The gradient's inner circle sits up and to the left of the centre, so the lightest part of the
  // knob is there.
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - 3, cy - 4, 1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(body, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.93, 0.92, 0.90);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A small warm dot in the middle ties the knob to the filled track.
  cairo_arc(cr, cx, cy, 3, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.78, 0.50, 0.24, 0.9);
  cairo_fill(cr);
  return thumb;
}

Bitmap drawListButtonBackground(int scale) {
  constexpr int width = 21, height = 31;
  Bitmap button(width * scale, height * scale, scale);
  Context context(button);
  drawButtonBody(context.cairo(), {0, 0, double(width), double(height)},
                 {rgb255(252, 250, 245), rgb255(230, 224, 214), rgb255(115, 102, 87).withAlpha(0.45)});
  return button;
}

Bitmap drawDottedSeparator(int scale) {
  Bitmap dots(4 * scale, 1 * scale, scale);
  Context context(dots);
  // The 4 x 1 tile holds a 2-point mark and 2 transparent points, so tiling it makes a line of
  // evenly spaced dashes.
  context.fillRect({0, 0, 2, 1}, Color::grey(0.35, 0.45));
  return dots;
}

}  // namespace imagegen
