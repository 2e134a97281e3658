/*
 * Implements a text view that fits its text into its bounds and draws it. Setters that change how
 * the text fits drop the cached fitting and request a redraw and a layout of the parent, while
 * colour and alignment only request a redraw. fitted() runs fitText lazily and reuses the result
 * until the settings or the bounds size change. The displayed accessors and draw read from that
 * cache, while sizeThatFits measures on its own, apart from the bounds.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/graphics/TextLines.h"

namespace ui {

using graphics::Rect;
using graphics::Size;

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setContentMode(ContentMode::redraw);
}

void Label::contentChanged() {
  // Dropping the cache forces the next fitted() call to refit, even at the same size.
  fitted_.reset();
  setNeedsDisplay();
  // A button (or any container) sizes and places the label from its content.
  if (View* parent = superview()) parent->setNeedsLayout();
}

void Label::setText(std::string text) {
  // Equal text returns early, so no redraw or parent layout is triggered.
  if (text == text_) return;
  text_ = std::move(text);
  contentChanged();
}

void Label::setFont(graphics::Font font) {
  if (font == font_) return;
  font_ = std::move(font);
  contentChanged();
}

void Label::setTextColor(graphics::Color color) {
  // Colour affects neither line breaks nor font, so the fitting cache is kept.
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  contentChanged();
}

void Label::setNumberOfLines(int lines) {
  // Negative counts become 0, which means as many lines as the height holds.
  numberOfLines_ = std::max(0, lines);
  contentChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSize_ = adjusts;
  contentChanged();
}

void Label::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  contentChanged();
}

void Label::setMinimumFontSize(double size) {
  minimumFontSize_ = std::max(0.0, size);
  contentChanged();
}

double Label::resolvedMinimumFontSize() const {
  // A scale factor takes priority over a minimum size. A 17-point font with factor 0.6 gives 10.2;
  // with neither set, it gives 17 × 0.5 = 8.5.
  if (minimumScaleFactor_ > 0) return font_.pointSize() * minimumScaleFactor_;
  if (minimumFontSize_ > 0) return minimumFontSize_;
  return font_.pointSize() * kDefaultMinimumScale;
}

const FittedText& Label::fitted() const {
  const Size size = bounds().size;
  // The text is refitted when nothing is cached or the bounds size differs from the cached size;
  // moving the origin alone does not refit.
  if (!fitted_ || fittedSize_ != size) {
    TextFitRequest request;
    request.text = text_;
    request.font = font_;
    request.lineBreakMode = lineBreakMode_;
    request.numberOfLines = numberOfLines_;
    request.shrinkToFit = adjustsFontSize_;
    request.minimumFontSize = resolvedMinimumFontSize();
    fitted_ = fitText(request, size);
    fittedSize_ = size;
  }
  return *fitted_;
}

std::vector<std::string> Label::displayedLines() const {
  std::vector<std::string> lines;
  for (const auto& line : fitted().lines) lines.push_back(line.text);
  return lines;
}

std::string Label::displayedText() const {
  const auto& lines = fitted().lines;
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i].text;
  }
  return joined;
}

graphics::Font Label::displayedFont() const { return fitted().font; }

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  double width = 0, height = 0;
  // A single line is measured at a practically unlimited size with clipping, so it is neither
  // truncated nor shrunk.
  if (numberOfLines_ == 1) {
    TextFitRequest request;
    request.text = text_;
    request.font = font_;
    request.lineBreakMode = LineBreakMode::clip;
    const auto one = fitText(request, {1e6, 1e6});
    width = one.lines.front().width;
    height = one.lines.front().height;
  } else {
    const auto wrapped = graphics::wrapText(text_, font_, size.width, lineBreakMode_ == LineBreakMode::charWrap
                                                                          ? graphics::LineWrap::character
                                                                          : graphics::LineWrap::word);
    std::size_t count = wrapped.size();
    // A count of 0 keeps every wrapped line; otherwise at most numberOfLines lines are measured,
    // taking the widest width and the sum of the heights.
    if (numberOfLines_ > 0) count = std::min(count, static_cast<std::size_t>(numberOfLines_));
    for (std::size_t i = 0; i < count; ++i) {
      width = std::max(width, wrapped[i].width);
      height += wrapped[i].height;
    }
  }
  // Both sides are rounded up, so 42.3 by 18.1 becomes 43 by 19.
  return {std::ceil(width), std::ceil(height)};
}

void Label::draw(graphics::Context& context, const Rect& rect) {
  const FittedText& text = fitted();
  const Rect b = bounds();
  // The block of lines is centred vertically: with midY 22 and a text height of 34, drawing starts
  // at y = 5.
  double y = b.midY() - text.height() / 2;
  for (const auto& line : text.lines) {
    double x = b.minX();
    // A centred line starts at midX minus half its width, for example 50 − 40/2 = 30 in bounds 100
    // wide. A right-aligned line ends at maxX.
    if (alignment_ == TextAlignment::center) x = b.midX() - line.width / 2;
    else if (alignment_ == TextAlignment::right) x = b.maxX() - line.width;
    graphics::drawTextLine(context, line.text, text.font, textColor_, {x, y});
    y += line.height;
  }
}

}  // namespace ui
