#include "platform/graphics/TextFrame.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/TextLayoutSetup.h"

namespace graphics {

void applyTextStyle(PangoLayout* layout, const TextStyle& style) {
  const auto description = createFontDescription(style.font);
  pango_layout_set_font_description(layout, description.get());
  AttrListPtr attributes(pango_attr_list_new());
  pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE));
  pango_layout_set_attributes(layout, attributes.get());
}

void TextFrame::draw(Context& context, Point origin) const { drawLines(context.cairo(), origin, context.alpha()); }

void TextFrame::draw(cairo_t* cr, Point origin) const { drawLines(cr, origin, 1); }

void TextFrame::drawLines(cairo_t* cr, Point origin, double alpha) const {
  if (lines_.empty() || !cr) return;
  // Each line is set on its own: its text is exactly what the framesetter
  // put on that line, so the glyphs are the same, and the frame needs to keep
  // no pango state between layout and drawing.
  GObjectPtr<PangoLayout> layout(pango_layout_new(drawingTextContext(cr)));
  applyTextStyle(layout.get(), style_);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);

  cairo_save(cr);
  cairo_set_source_rgba(cr, style_.color.red, style_.color.green, style_.color.blue, style_.color.alpha * alpha);
  for (const TextLine& line : lines_) {
    if (line.length == 0) continue;
    pango_layout_set_text(layout.get(), text_.data() + line.start, static_cast<int>(line.length));
    PangoLayoutLine* pangoLine = pango_layout_get_line_readonly(layout.get(), 0);
    if (!pangoLine) continue;
    cairo_move_to(cr, origin.x + line.x, origin.y + line.baseline);
    pango_cairo_show_layout_line(cr, pangoLine);
  }
  cairo_restore(cr);
}

}  // namespace graphics
