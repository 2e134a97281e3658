#include "platform/graphics/TextFramesetter.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayoutSetup.h"

namespace graphics {
namespace {

// Lines past a prefix's end may differ from those of the whole text: the last
// line is cut short, and the break at the end of the line before it was
// decided by looking into the last line. Lines before those two saw the same
// text as the whole layout would and break the same way.
constexpr int kUntrustedPrefixLines = 2;
// Lines beyond those, so that a frame a line fuller than the last one still
// has its lines decided; a prefix that falls short is doubled once before
// the whole text is laid out.
constexpr int kSpareLines = 2;
constexpr std::size_t kPrefixSlackBytes = 16;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

struct TextFramesetter::Pango {
  GObjectPtr<PangoContext> context = createTextContext();
  GObjectPtr<PangoLayout> layout{pango_layout_new(context.get())};
};

TextFramesetter::TextFramesetter(TextStyle style, double width)
    : style_(std::move(style)), width_(std::max(0.0, width)), pango_(std::make_unique<Pango>()) {
  PangoLayout* layout = pango_->layout.get();
  applyTextStyle(layout, style_);
  pango_layout_set_width(layout, toPango(width_));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

TextFramesetter::~TextFramesetter() = default;

std::size_t TextFramesetter::prefixLength(std::string_view text, int attempt) const {
  if (!haveLastFrame_) return text.size();
  std::size_t length =
      lastVisibleBytes_ + (kUntrustedPrefixLines + kSpareLines) * lastLongestLineBytes_ + kPrefixSlackBytes;
  length <<= attempt;
  if (length >= text.size()) return text.size();
  while (length < text.size() && isContinuationByte(text[length])) ++length;
  return length;
}

// Lays `text` out and places its lines from the top until one does not fit.
// For a prefix only the lines it shares with the whole text count; returns
// false when those lines all fit, since the lines after them decide the frame.
bool TextFramesetter::fitLines(std::string_view text, bool isPrefix, double height, TextFrame& frame) {
  PangoLayout* layout = pango_->layout.get();
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  const int lineCount = pango_layout_get_line_count(layout);
  const int trusted = isPrefix ? lineCount - kUntrustedPrefixLines : lineCount;
  if (trusted <= 0) return false;

  frame.lines_.clear();
  std::size_t visibleEnd = text.size();
  bool full = false;
  double y = 0;
  LayoutIterPtr iter(pango_layout_get_iter(layout));
  for (int index = 0; index < trusted; ++index, pango_layout_iter_next_line(iter.get())) {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    const double lineHeight = fromPango(logical.height);
    const double top = index == 0 ? 0 : y + (line->is_paragraph_start ? style_.paragraphSpacing : style_.lineSpacing);
    if (top + lineHeight > height + 1e-6) {
      visibleEnd = static_cast<std::size_t>(line->start_index);
      full = true;
      break;
    }
    TextLine placed;
    placed.start = static_cast<std::size_t>(line->start_index);
    placed.length = static_cast<std::size_t>(line->length);
    placed.x = fromPango(logical.x);
    placed.top = top;
    placed.baseline = top + fromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
    placed.height = lineHeight;
    placed.width = fromPango(logical.width);
    frame.lines_.push_back(placed);
    y = top + lineHeight;
  }
  if (isPrefix && !full) return false;

  frame.text_.assign(text.substr(0, visibleEnd));
  frame.visibleLength_ = foundation::text::utf16Length(frame.text_);
  return true;
}

TextFrame TextFramesetter::createFrame(std::string_view text, double height) {
  TextFrame frame;
  frame.style_ = style_;
  frame.size_ = {width_, height};

  bool done = false;
  for (int attempt = 0; attempt < 2 && !done; ++attempt) {
    const std::size_t prefix = prefixLength(text, attempt);
    if (prefix >= text.size()) break;
    done = fitLines(text.substr(0, prefix), true, height, frame);
  }
  if (!done) fitLines(text, false, height, frame);

  haveLastFrame_ = true;
  lastVisibleBytes_ = frame.visibleBytes();
  lastLongestLineBytes_ = 0;
  for (std::size_t i = 0; i < frame.lines_.size(); ++i) {
    const std::size_t end = i + 1 < frame.lines_.size() ? frame.lines_[i + 1].start : frame.visibleBytes();
    lastLongestLineBytes_ = std::max(lastLongestLineBytes_, end - frame.lines_[i].start);
  }
  if (frame.lines_.empty()) lastLongestLineBytes_ = kPrefixSlackBytes;
  return frame;
}

}  // namespace graphics
