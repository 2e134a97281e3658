#include "tools/imagegen/TipsImage.h"

#include <cmath>

#include "platform/graphics/Context.h"
#include "tools/imagegen/Lettering.h"

namespace imagegen {
namespace {

using graphics::Color;
using graphics::Rect;

// Where the reader's tap zones lie (they must match the reader's own limits).
// `pageTop` is where the page's first line begins.
struct Zones {
  double width, height, left, right, top, bottom, textSize, pageTop;
};
constexpr Zones kPhone{320, 480, 100, 220, 64, 420, 17, 30};
constexpr Zones kTablet{768, 1024, 150, 618, 64, 964, 26, 60};

void chevron(cairo_t* cr, double cx, double cy, double size, bool pointsLeft) {
  const double dx = pointsLeft ? size / 2 : -size / 2;
  cairo_move_to(cr, cx + dx, cy - size);
  cairo_line_to(cr, cx - dx, cy);
  cairo_line_to(cr, cx + dx, cy + size);
  cairo_stroke(cr);
}

void menuGlyph(cairo_t* cr, double cx, double cy, double size) {
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, cx - size, cy + i * size * 0.6);
    cairo_line_to(cr, cx + size, cy + i * size * 0.6);
  }
  cairo_stroke(cr);
}

}  // namespace

graphics::Bitmap drawReaderTips(bool tablet, int scale) {
  const Zones z = tablet ? kTablet : kPhone;
  graphics::Bitmap bitmap(graphics::Size{z.width, z.height}, scale);
  graphics::Context context(bitmap);
  cairo_t* cr = context.cairo();
  context.fillRect({0, 0, z.width, z.height}, Color::black().withAlpha(0.62));
  // The middle zone is a shade lighter, so the three columns read at a glance.
  context.fillRect({z.left, z.top, z.right - z.left, z.bottom - z.top}, Color::white().withAlpha(0.06));

  const double dashes[] = {6, 5};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_line_width(cr, 1.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  for (double x : {z.left, z.right}) {
    cairo_move_to(cr, x, z.top);
    cairo_line_to(cr, x, z.bottom);
  }
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);

  const double midY = (z.top + z.bottom) / 2;
  const double glyph = z.textSize * 0.7;
  cairo_set_line_width(cr, z.textSize / 7);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  chevron(cr, z.left / 2, midY - z.textSize * 1.4, glyph, true);
  chevron(cr, (z.right + z.width) / 2, midY - z.textSize * 1.4, glyph, false);
  menuGlyph(cr, (z.left + z.right) / 2, midY - z.textSize * 1.4, glyph);

  Lettering label{.pixelSize = z.textSize, .bold = true, .color = Color::white().withAlpha(0.92)};
  const double labelHeight = z.textSize * 2;
  drawCentredText(cr, "上一页", Rect{0, midY, z.left, labelHeight}, label);
  drawCentredText(cr, "呼出菜单", Rect{z.left, midY, z.right - z.left, labelHeight}, label);
  drawCentredText(cr, "下一页", Rect{z.right, midY, z.width - z.right, labelHeight}, label);

  // Above the page's first line, where no control of the reader lies (the
  // toolbar's titles and the slider sit at the bottom), on a darker band
  // that also shows taps there do nothing.
  context.fillRect({0, 0, z.width, z.top}, Color::black().withAlpha(0.35));
  Lettering hint{.pixelSize = z.textSize * 0.8, .color = Color::white().withAlpha(0.8)};
  drawCentredText(cr, "轻点屏幕开始阅读", Rect{0, 0, z.width, z.pageTop - 4}, hint);
  return bitmap;
}

}  // namespace imagegen
