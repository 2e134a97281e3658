#pragma once
#include <cairo.h>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace imagegen {

// Small cairo helpers shared by the generated pictures.
void addRoundedRectPath(cairo_t* cr, const graphics::Rect& rect, double radius);
// Fills the current path, keeping it, with a gradient from `top` at y0 to `bottom` at y1.
void fillPathWithGradient(cairo_t* cr, graphics::Color top, graphics::Color bottom, double y0, double y1);
// Strokes the current path and clears it.
void strokePath(cairo_t* cr, graphics::Color color, double width);

// A button body: rounded, a soft gradient, a thin edge and a faint shadow below.
struct ButtonLook {
  graphics::Color top, bottom, edge;
  double radius = 6;
  double shadow = 0.12;
};
void drawButtonBody(cairo_t* cr, const graphics::Rect& rect, const ButtonLook& look);

}  // namespace imagegen
