/*
 * Builds a TextFrame by taking LineBreaker's lines from the start of the text and stacking them
 * downwards until one would pass the frame's height. The frame then copies only the text up to
 * that line, so it does not depend on the caller's buffer.
 */
#include "platform/graphics/TextFramesetter.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace graphics {

// A negative width is clamped to 0. The breaker is built from the members rather than the
// arguments, which works because style_ and width_ are declared before breaker_.
TextFramesetter::TextFramesetter(TextStyle style, double width)
    : style_(std::move(style)), width_(std::max(0.0, width)), breaker_(style_, width_) {}

TextFramesetter::~TextFramesetter() = default;

// Places the lines from the top until one does not fit.
TextFrame TextFramesetter::createFrame(std::string_view text, double height) {
  TextFrame frame;
  frame.style_ = style_;
  frame.size_ = {width_, height};

  std::size_t visibleEnd = text.size();
  double y = 0;
  breaker_.start(text, 0);
  for (const BrokenLine* line = breaker_.line(); line; breaker_.advance(), line = breaker_.line()) {
    const double spacing = line->paragraphStart ? style_.paragraphSpacing : style_.lineSpacing;
    const double top = frame.lines_.empty() ? 0 : y + spacing;
    if (top + line->height > height + 1e-6) {
      visibleEnd = line->start;
      break;
    }
    TextLine placed;
    placed.start = line->start;
    placed.length = line->length;
    placed.x = line->x;
    placed.top = top;
    placed.baseline = top + line->ascent;
    placed.height = line->height;
    placed.width = line->width;
    frame.lines_.push_back(placed);
    y = top + line->height;
  }
  frame.text_.assign(text.substr(0, visibleEnd));
  frame.visibleLength_ = foundation::text::utf16Length(frame.text_);
  return frame;
}

}  // namespace graphics
