/*
 * Lays text out with pango on the caller's cairo context. makeLayout turns a Lettering into a font
 * description; given a positive width, it also wraps by word, then by character, and centres each
 * line. measureText and drawCentredText both build their layouts through it, so measuring at a
 * box's width predicts how the same text will break when drawn.
 */
#include "tools/imagegen/Lettering.h"

#include <pango/pangocairo.h>

namespace imagegen {
namespace {

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const Lettering& lettering, double width) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, lettering.family.c_str());
  // The size is absolute, so pixelSize is in the context's units rather than typographic points.
  pango_font_description_set_absolute_size(font, lettering.pixelSize * PANGO_SCALE);
  pango_font_description_set_weight(font, lettering.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  }
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

}  // namespace

graphics::Size measureText(cairo_t* cr, const std::string& text, const Lettering& lettering, double width) {
  PangoLayout* layout = makeLayout(cr, text, lettering, width);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return {double(logical.width), double(logical.height)};
}

void drawCentredText(cairo_t* cr, const std::string& text, const graphics::Rect& box, const Lettering& lettering) {
  PangoLayout* layout = makeLayout(cr, text, lettering, box.width());
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  cairo_save(cr);
  cairo_set_source_rgba(cr, lettering.color.red, lettering.color.green, lettering.color.blue, lettering.color.alpha);
  // With a width set, pango centres each line inside it; only the block's height is ours to centre.
  cairo_move_to(cr, box.x(), box.y() + (box.height() - logical.height) / 2 - logical.y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

}  // namespace imagegen
