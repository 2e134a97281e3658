/*
 * Sets short texts on throwaway pango layouts. Each call builds a fresh layout on the shared text
 * context, with the font and with hyphen insertion turned off. It then reads the wrapped lines,
 * reads the cursor positions, or draws the first line, and keeps nothing between calls.
 */
#include "platform/graphics/TextLines.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/FontPango.h"

namespace graphics {
namespace {

GObjectPtr<PangoLayout> makeLayout(const Font& font, std::string_view text) {
  GObjectPtr<PangoLayout> layout(pango_layout_new(sharedTextContext()));
  const auto description = createFontDescription(font);
  pango_layout_set_font_description(layout.get(), description.get());
  AttrListPtr attributes(pango_attr_list_new());
  pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE));
  pango_layout_set_attributes(layout.get(), attributes.get());
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  return layout;
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::vector<WrappedLine> wrapText(std::string_view text, const Font& font, double width, LineWrap wrap) {
  std::vector<WrappedLine> lines;
  if (text.empty()) return lines;
  const auto layout = makeLayout(font, text);
  // Pango takes -1 as no width, so a width of 0 or less leaves only the text's own line ends to
  // break lines.
  pango_layout_set_width(layout.get(), width > 0 ? toPango(width) : -1);
  // PANGO_WRAP_WORD_CHAR breaks at words and falls back to breaking between characters only for a
  // word wider than the line.
  pango_layout_set_wrap(layout.get(), wrap == LineWrap::word ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_CHAR);
  LayoutIterPtr iter(pango_layout_get_iter(layout.get()));
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    WrappedLine placed;
    placed.start = static_cast<std::size_t>(line->start_index);
    placed.length = static_cast<std::size_t>(line->length);
    while (placed.length > 0 && isLineEnd(text[placed.start + placed.length - 1])) --placed.length;
    PangoRectangle lineLogical;
    pango_layout_line_get_extents(line, nullptr, &lineLogical);
    placed.width = fromPango(lineLogical.width);
    placed.height = fromPango(logical.height);
    // The baseline is made relative to the line's own top. Example: a line whose logical top is at
    // 20 pt in the layout with its baseline at 35 pt gets a baseline of 15.
    placed.baseline = fromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
    lines.push_back(placed);
  } while (pango_layout_iter_next_line(iter.get()));
  return lines;
}

std::vector<std::size_t> characterBoundaries(std::string_view text) {
  std::vector<std::size_t> boundaries{0};
  if (text.empty()) return boundaries;
  const auto layout = makeLayout(Font(), text);
  int count = 0;
  const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout.get(), &count);
  // One attribute per character plus one for the end.
  const char* begin = text.data();
  const char* position = begin;
  // Index 0 is the text's start, already in the list. Each step moves one character, so
  // attributes[index] describes the position after `index` characters.
  for (int index = 1; index < count && position < begin + text.size(); ++index) {
    position = g_utf8_next_char(position);
    // The end of the text is always taken even if pango does not mark it. The min keeps a final
    // overshoot from going past text.size().
    if (attributes[index].is_cursor_position || position >= begin + text.size())
      boundaries.push_back(static_cast<std::size_t>(std::min(position, begin + text.size()) - begin));
  }
  // This covers texts whose last attribute was never reached, so the list always ends at
  // text.size().
  if (boundaries.back() != text.size()) boundaries.push_back(text.size());
  return boundaries;
}

void drawTextLine(Context& context, std::string_view text, const Font& font, Color color, Point origin) {
  if (text.empty()) return;
  const auto layout = makeLayout(font, text);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
  if (!line) return;
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  // The colour's alpha is multiplied by the context's alpha. Example: 0.8 in a context faded to
  // 0.5 draws at 0.4.
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * context.alpha());
  // pango_cairo_show_layout_line draws from the current point as the baseline, so the origin (the
  // top of the line box) is moved down by the layout's baseline.
  cairo_move_to(cr, origin.x, origin.y + fromPango(pango_layout_get_baseline(layout.get())));
  pango_cairo_show_layout_line(cr, line);
  cairo_restore(cr);
}

}  // namespace graphics
