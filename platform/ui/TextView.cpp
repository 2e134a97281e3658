/*
 * Draws a read-only block of word-wrapped text. Setters store a value and request a redraw;
 * setText does so only when the text differs, and setEditable only logs when asked to edit. draw
 * wraps the text afresh on every call, within the bounds less the container inset and kLinePadding
 * on both sides.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextLines.h"

namespace ui {

TextView::TextView() : TextView(graphics::Rect{}) {}

TextView::TextView(const graphics::Rect& frame) : View(frame) {
  setBackgroundColor(graphics::Color::white());
  setContentMode(ContentMode::redraw);
}

void TextView::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

void TextView::setFont(graphics::Font font) {
  font_ = std::move(font);
  setNeedsDisplay();
}

void TextView::setTextColor(graphics::Color color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextView::setTextContainerInset(graphics::EdgeInsets inset) {
  inset_ = inset;
  setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  if (editable) foundation::logWarning("TextView: text entry is not offered; the view stays read-only");
}

void TextView::draw(graphics::Context& context, const graphics::Rect&) {
  const graphics::Rect area =
      bounds().inset(inset_).inset({0, kLinePadding, 0, kLinePadding});
  if (text_.empty() || area.width() <= 0) return;
  const auto lines = graphics::wrapText(text_, font_, area.width(), graphics::LineWrap::word);
  double y = area.minY();
  for (const auto& line : lines) {
    // The loop stops at the bottom of the bounds, not of the area, so a line that starts above
    // that bottom is drawn even where it runs into the bottom inset.
    if (y >= bounds().maxY()) break;
    double x = area.minX();
    if (alignment_ == TextAlignment::center) x = area.midX() - line.width / 2;
    else if (alignment_ == TextAlignment::right) x = area.maxX() - line.width;
    graphics::drawTextLine(context, std::string_view(text_).substr(line.start, line.length), font_, textColor_, {x, y});
    y += line.height;
  }
}

}  // namespace ui
