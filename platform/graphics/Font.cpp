/*
 * Turns a Font into a pango description and answers metric and measuring questions by laying the
 * font out as a single line on the shared text context. Each call builds a fresh layout, so
 * nothing is kept between calls.
 */
#include "platform/graphics/Font.h"

#include "platform/graphics/FontPango.h"

namespace graphics {
namespace {

// A one-line layout of `text` in `font` on the shared context.
GObjectPtr<PangoLayout> singleLine(const Font& font, std::string_view text) {
  GObjectPtr<PangoLayout> layout(pango_layout_new(sharedTextContext()));
  const auto description = createFontDescription(font);
  pango_layout_set_font_description(layout.get(), description.get());
  // Newlines in the text don't start new lines, so a measurement stays one line high.
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  // The length is passed explicitly, so the view needn't end in a NUL.
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  return layout;
}

}  // namespace

FontDescriptionPtr createFontDescription(const Font& font) {
  FontDescriptionPtr description(pango_font_description_new());
  pango_font_description_set_family(description.get(), font.name().c_str());
  pango_font_description_set_weight(description.get(),
                                    font.weight() == Font::Weight::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // Absolute size is in device units, which the 72 dpi font map makes equal to points; 17 points
  // becomes 17 * 1024 = 17408 pango units.
  pango_font_description_set_absolute_size(description.get(), font.pointSize() * PANGO_SCALE);
  return description;
}

double Font::ascent() const {
  const auto layout = singleLine(*this, "");
  return fromPango(pango_layout_get_baseline(layout.get()));
}

double Font::lineHeight() const {
  const auto layout = singleLine(*this, "");
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return fromPango(logical.height);
}

double Font::descent() const { return lineHeight() - ascent(); }

Size Font::measure(std::string_view text) const {
  const auto layout = singleLine(*this, text);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return {fromPango(logical.width), fromPango(logical.height)};
}

std::string Font::resolvedFamily() const {
  const auto description = createFontDescription(*this);
  GObjectPtr<PangoFont> loaded(pango_font_map_load_font(fontMap(), sharedTextContext(), description.get()));
  // Empty when the font map can't load anything for the description.
  if (!loaded) return {};
  FontDescriptionPtr actual(pango_font_describe(loaded.get()));
  const char* family = pango_font_description_get_family(actual.get());
  return family ? family : "";
}

}  // namespace graphics
