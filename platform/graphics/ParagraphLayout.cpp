#include "platform/graphics/ParagraphLayout.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/FontPango.h"

namespace graphics {
namespace {

guint16 colorChannel(double value) { return static_cast<guint16>(std::clamp(value, 0.0, 1.0) * 65535 + 0.5); }

void insertLook(PangoAttrList* list, const TextLook& look, guint start, guint end) {
  auto add = [&](PangoAttribute* attribute) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
  };
  const auto description = createFontDescription(look.font);
  add(pango_attr_font_desc_new(description.get()));
  add(pango_attr_foreground_new(colorChannel(look.color.red), colorChannel(look.color.green),
                                colorChannel(look.color.blue)));
  add(pango_attr_foreground_alpha_new(colorChannel(look.color.alpha)));
  if (look.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

struct ParagraphLayout::Pango {
  GObjectPtr<PangoLayout> layout{pango_layout_new(sharedTextContext())};
};

ParagraphLayout::ParagraphLayout(std::string text, TextLook look, const std::vector<StyledRange>& ranges,
                                 double width, std::optional<double> lineHeight)
    : text_(std::move(text)), pango_(std::make_unique<Pango>()) {
  if (text_.empty()) return;
  PangoLayout* layout = pango_->layout.get();
  const auto description = createFontDescription(look.font);
  pango_layout_set_font_description(layout, description.get());
  pango_layout_set_width(layout, toPango(std::max(0.0, width)));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);

  AttrListPtr attributes(pango_attr_list_new());
  pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE));
  const guint size = static_cast<guint>(text_.size());
  insertLook(attributes.get(), look, 0, size);
  for (const StyledRange& range : ranges) {
    if (range.start >= text_.size() || range.length == 0) continue;
    const std::size_t end = std::min(text_.size(), range.start + range.length);
    insertLook(attributes.get(), range.look, static_cast<guint>(range.start), static_cast<guint>(end));
  }
  pango_layout_set_attributes(layout, attributes.get());
  pango_layout_set_text(layout, text_.data(), static_cast<int>(text_.size()));

  LayoutIterPtr iter(pango_layout_get_iter(layout));
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    TextLine placed;
    placed.start = static_cast<std::size_t>(line->start_index);
    placed.length = static_cast<std::size_t>(line->length);
    while (placed.length > 0 && isLineEnd(text_[placed.start + placed.length - 1])) --placed.length;
    placed.x = fromPango(logical.x);
    placed.width = fromPango(logical.width);
    const double naturalHeight = fromPango(logical.height);
    const double ascent = fromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
    if (lineHeight && *lineHeight > 0) {
      // A CSS line box: the leading (negative when the box is smaller than
      // the font) is shared out above and below the glyphs.
      placed.top = static_cast<double>(lines_.size()) * *lineHeight;
      placed.height = *lineHeight;
      placed.baseline = placed.top + (*lineHeight - naturalHeight) / 2 + ascent;
    } else {
      placed.top = fromPango(logical.y);
      placed.height = naturalHeight;
      placed.baseline = placed.top + ascent;
    }
    lines_.push_back(placed);
  } while (pango_layout_iter_next_line(iter.get()));
}

ParagraphLayout::~ParagraphLayout() = default;
ParagraphLayout::ParagraphLayout(ParagraphLayout&&) noexcept = default;
ParagraphLayout& ParagraphLayout::operator=(ParagraphLayout&&) noexcept = default;

void ParagraphLayout::drawLine(Context& context, std::size_t index, Point origin) const {
  cairo_t* cr = context.cairo();
  if (index >= lines_.size() || !cr || context.alpha() <= 0) return;
  PangoLayoutLine* line = pango_layout_get_line_readonly(pango_->layout.get(), static_cast<int>(index));
  if (!line) return;
  const TextLine& placed = lines_[index];
  const bool faded = context.alpha() < 1;
  cairo_save(cr);
  if (faded) cairo_push_group(cr);
  cairo_move_to(cr, origin.x, origin.y + placed.baseline - placed.top);
  pango_cairo_show_layout_line(cr, line);
  if (faded) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, context.alpha());
  }
  cairo_restore(cr);
}

std::size_t ParagraphLayout::offsetAt(std::size_t index, double x) const {
  if (index >= lines_.size()) return text_.size();
  PangoLayoutLine* line = pango_layout_get_line_readonly(pango_->layout.get(), static_cast<int>(index));
  int byte = 0, trailing = 0;
  if (!line) return text_.size();
  pango_layout_line_x_to_index(line, toPango(x), &byte, &trailing);
  return std::min(text_.size(), static_cast<std::size_t>(byte));
}

}  // namespace graphics
