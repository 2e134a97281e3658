/*
 * Draws one line of text, centred vertically in the view's rectangle and, when asked,
 * horizontally.
 */
#include "app/PlaceholderText.h"

#include <algorithm>

#include "platform/graphics/TextFramesetter.h"

PlaceholderText::PlaceholderText(const graphics::Rect& frame, std::string text, graphics::TextStyle style,
                                 Alignment alignment)
    : View(frame), text_(std::move(text)), style_(std::move(style)), alignment_(alignment) {}

void PlaceholderText::draw(graphics::Context& context, const graphics::Rect& rect) {
  const graphics::Size size = style_.font.measure(text_);
  // The width is the measured text plus 1, capped at the rectangle's width. The lower bound of 1
  // below keeps the framesetter from getting a zero width for empty text.
  const double width = std::min(size.width + 1, rect.width());
  graphics::TextFramesetter setter(style_, std::max(width, 1.0));
  const graphics::TextFrame frame = setter.createFrame(text_, rect.height());
  // For a 320-wide rectangle and text measuring 99, the width is 100 and x is (320 − 100) / 2 =
  // 110.
  const double x = alignment_ == Alignment::center ? (rect.width() - width) / 2 : 0;
  frame.draw(context, {x, (rect.height() - size.height) / 2});
}
