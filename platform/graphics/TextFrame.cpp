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

// Each line is set on a layout of its own: its text is exactly what the
// framesetter put on that line, so the glyphs are the same, and the frame
// keeps no pango state of the framesetter's. A layout belongs to the context
// it was made in, whose font options (smoothing, hinting) decide how its
// glyphs render; one per line of the frame, null for an empty line.
struct TextFrame::ShapedLines {
  PangoContext* context = nullptr;
  std::vector<GObjectPtr<PangoLayout>> lines;
};

std::size_t TextFrame::shapeLinesFor(PangoContext* context) const {
  if (shaped_ && shaped_->context == context) return 0;
  auto shaped = std::make_shared<ShapedLines>();
  shaped->context = context;
  std::size_t bytes = 0;
  for (const TextLine& line : lines_) {
    GObjectPtr<PangoLayout> layout;
    if (line.length > 0) {
      layout.reset(pango_layout_new(context));
      applyTextStyle(layout.get(), style_);
      pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
      pango_layout_set_text(layout.get(), text_.data() + line.start, static_cast<int>(line.length));
      pango_layout_get_line_readonly(layout.get(), 0);  // shapes it now
      bytes += line.length;
    }
    shaped->lines.push_back(std::move(layout));
  }
  shaped_ = std::move(shaped);
  return bytes;
}

std::size_t TextFrame::shapeLines() const {
  return shapeLinesFor(drawingTextContext(CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_STYLE_NONE));
}

void TextFrame::draw(Context& context, Point origin) const { drawLines(context.cairo(), origin, context.alpha()); }

void TextFrame::draw(cairo_t* cr, Point origin) const { drawLines(cr, origin, 1); }

void TextFrame::drawLines(cairo_t* cr, Point origin, double alpha) const {
  if (lines_.empty() || !cr) return;
  shapeLinesFor(drawingTextContext(cr));
  cairo_save(cr);
  cairo_set_source_rgba(cr, style_.color.red, style_.color.green, style_.color.blue, style_.color.alpha * alpha);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    PangoLayout* layout = shaped_->lines[i].get();
    PangoLayoutLine* pangoLine = layout ? pango_layout_get_line_readonly(layout, 0) : nullptr;
    if (!pangoLine) continue;
    cairo_move_to(cr, origin.x + lines_[i].x, origin.y + lines_[i].baseline);
    pango_cairo_show_layout_line(cr, pangoLine);
  }
  cairo_restore(cr);
}

}  // namespace graphics
