/*
 * Cairo path helpers made to be chained. addRoundedRectPath appends a path, fillPathWithGradient
 * fills and keeps it, and strokePath strokes and clears it. One path can therefore be filled and
 * then outlined, as drawButtonBody does.
 */
#include "tools/imagegen/Shapes.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

void addRoundedRectPath(cairo_t* cr, const graphics::Rect& r, double radius) {
  // A radius of 20 on a rect 28 high is capped to 14, a full round end.
  radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
  // Starting a new subpath keeps the first arc from drawing a line from the previous point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void fillPathWithGradient(cairo_t* cr, graphics::Color top, graphics::Color bottom, double y0, double y1) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(gradient, 0, top.red, top.green, top.blue, top.alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.red, bottom.green, bottom.blue, bottom.alpha);
  cairo_set_source(cr, gradient);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gradient);
}

void strokePath(cairo_t* cr, graphics::Color color, double width) {
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void drawButtonBody(cairo_t* cr, const graphics::Rect& rect, const ButtonLook& look) {
  const graphics::Rect body = rect.inset({0.5, 0.5, 1.5, 0.5});
  if (look.shadow > 0) {
    // The shadow is the body's shape one point lower. It is drawn first, so the body hides all but
    // its bottom sliver.
    addRoundedRectPath(cr, body.offsetBy(0, 1), look.radius);
    cairo_set_source_rgba(cr, 0, 0, 0, look.shadow);
    cairo_fill(cr);
  }
  addRoundedRectPath(cr, body, look.radius);
  fillPathWithGradient(cr, look.top, look.bottom, body.minY(), body.maxY());
  strokePath(cr, look.edge, 1);
}

}  // namespace imagegen
