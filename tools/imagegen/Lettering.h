#pragma once
#include <cairo.h>

#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace imagegen {

// Text for the generated pictures, through pango with the system's fonts.
struct Lettering {
  std::string family = "Noto Sans CJK SC";
  double pixelSize = 16;
  bool bold = false;
  graphics::Color color = graphics::Color::black();
};

// The size the text takes when wrapped to `width` (no wrapping when width <= 0).
graphics::Size measureText(cairo_t* cr, const std::string& text, const Lettering& lettering, double width = 0);
// Draws the text wrapped to the box's width and centred in the box both ways.
void drawCentredText(cairo_t* cr, const std::string& text, const graphics::Rect& box, const Lettering& lettering);

}  // namespace imagegen
