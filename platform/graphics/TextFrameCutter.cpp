#include "platform/graphics/TextFrameCutter.h"

#include <algorithm>

#include "platform/graphics/TextLayoutSetup.h"

namespace graphics {
namespace {

// A stretch runs to the end of the paragraph in which it passes this many
// bytes, so that its lines are final: the breaks of a paragraph depend only
// on the paragraph from the line they start.
constexpr std::size_t kStretchBytes = 1024;
// Runs of this many empty paragraphs and more are placed without pango,
// whose cost per paragraph would dominate a text of line feeds.
constexpr std::size_t kEmptyRun = 16;
// A paragraph longer than this is laid out in pieces.
constexpr std::size_t kLongestStretch = 64 * 1024;
// The last lines of a text cut short may break otherwise than in the whole
// text: the last is cut, the one before broke by looking into it. They are
// laid out again with the text after them.
constexpr std::size_t kUntrustedLines = 2;
// Bytes laid out past a frame's end in a run of frames cut by their limit.
constexpr std::size_t kTailSlack = 256;
// As TextFramesetter compares a line's bottom with the frame's height.
constexpr double kFitTolerance = 1e-6;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether a paragraph begins at `position`: the text's start, or just after
// a line feed, a carriage return or U+2029, as pango separates paragraphs.
bool startsParagraph(std::string_view text, std::size_t position) {
  if (position == 0) return true;
  const char before = text[position - 1];
  if (before == '\n' || before == '\r') return true;
  return position >= 3 && text.substr(position - 3, 3) == "\xE2\x80\xA9";
}

}  // namespace

struct TextFrameCutter::Pango {
  GObjectPtr<PangoContext> context = createTextContext();
  GObjectPtr<PangoLayout> layout{pango_layout_new(context.get())};
};

TextFrameCutter::TextFrameCutter(TextStyle style, double width, double height)
    : style_(std::move(style)), width_(std::max(0.0, width)), height_(height), pango_(std::make_unique<Pango>()) {
  PangoLayout* layout = pango_->layout.get();
  applyTextStyle(layout, style_);
  pango_layout_set_width(layout, toPango(width_));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

TextFrameCutter::~TextFrameCutter() = default;

void TextFrameCutter::layOut(std::string_view text, std::size_t from, std::size_t end, bool cutShort) {
  const std::string_view piece = text.substr(from, end - from);
  PangoLayout* layout = pango_->layout.get();
  pango_layout_set_text(layout, piece.data(), static_cast<int>(piece.size()));
  bytesLaidOut_ += piece.size();

  lines_.clear();
  LayoutIterPtr iter(pango_layout_get_iter(layout));
  do {
    const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    Line placed;
    placed.start = from + static_cast<std::size_t>(line->start_index);
    placed.height = fromPango(logical.height);
    placed.paragraphStart = lines_.empty() ? startsParagraph(text, from) : line->is_paragraph_start != 0;
    if (!lines_.empty()) lines_.back().next = placed.start;
    lines_.push_back(placed);
  } while (pango_layout_iter_next_line(iter.get()));
  lines_.back().next = end;
  // After a final line feed pango adds an empty line where the text after it begins.
  if (lines_.size() > 1 && lines_.back().start == end) lines_.pop_back();

  trustedLines_ = lines_.size();
  trustedEnd_ = end;
  if (cutShort && end < text.size()) {
    // The first line stays, even when it is the only one (text without width
    // lays out as one line however long it is).
    trustedLines_ -= std::min(kUntrustedLines, lines_.size() - 1);
    trustedEnd_ = trustedLines_ < lines_.size() ? lines_[trustedLines_].start : end;
  }
}

double TextFrameCutter::emptyLineHeight() {
  if (emptyLineHeight_ < 0) {
    PangoLayout* layout = pango_->layout.get();
    pango_layout_set_text(layout, "", 0);
    PangoRectangle logical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &logical);
    emptyLineHeight_ = fromPango(logical.height);
  }
  return emptyLineHeight_;
}

// One line a line feed, each an empty paragraph, as pango would place them.
void TextFrameCutter::placeEmptyParagraphs(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && text[end] == '\n') ++end;
  const double height = emptyLineHeight();
  lines_.clear();
  for (std::size_t position = from; position < end; ++position) lines_.push_back({position, position + 1, height, true});
  trustedLines_ = lines_.size();
  trustedEnd_ = end;
}

void TextFrameCutter::layOutStretch(std::string_view text, std::size_t from, std::size_t frameEnd) {
  static const std::string kEmptyParagraphs(kEmptyRun, '\n');
  const std::size_t emptyRun = text.find(kEmptyParagraphs, from);
  if (emptyRun == from && startsParagraph(text, from)) return placeEmptyParagraphs(text, from);
  std::size_t end = text.size();
  bool cutShort = false;
  if (lastCutByLimit_ && frameEnd < text.size()) {
    // Frames cut by their limit come in runs, and the text after this one's
    // end would be laid out again for the next: lay out a little past it.
    end = std::min(text.size(), frameEnd + (frameEnd - from) / 4 + kTailSlack);
    while (end < text.size() && isContinuationByte(text[end])) ++end;
    cutShort = true;
  } else if (text.size() - from > kStretchBytes) {
    const std::size_t lineFeed = text.find('\n', from + kStretchBytes);
    if (lineFeed != std::string_view::npos && lineFeed < from + kLongestStretch) {
      end = lineFeed + 1;
    } else if (text.size() - from > kLongestStretch) {
      end = from + kLongestStretch;
      while (end > from && isContinuationByte(text[end])) --end;
      cutShort = true;
    }
  }
  // A run of empty paragraphs ahead starts a stretch of its own, after the
  // line feed that ends the paragraph before it.
  if (emptyRun != std::string_view::npos && emptyRun + 1 < end) {
    end = emptyRun + 1;
    cutShort = false;
  }
  layOut(text, from, end, cutShort);
}

std::size_t TextFrameCutter::trustedLineStartingAt(std::size_t position) const {
  const auto trusted = lines_.begin() + static_cast<std::ptrdiff_t>(trustedLines_);
  const auto it = std::lower_bound(lines_.begin(), trusted, position,
                                   [](const Line& line, std::size_t p) { return line.start < p; });
  if (it == trusted || it->start != position) return trustedLines_;
  return static_cast<std::size_t>(it - lines_.begin());
}

std::size_t TextFrameCutter::frameLength(std::string_view text, std::size_t start, std::size_t limit) {
  if (start >= text.size()) return 0;
  const std::size_t end = std::min(text.size(), start + limit);
  std::size_t index = trustedLineStartingAt(start);
  if (index == trustedLines_) {
    // The frame before was cut inside a line by its limit. Such frames come
    // in runs, so this one is laid out on its own, as exactly as any.
    if (lastCutByLimit_) return finish(start, fitAlone(text, {start, 0, true, true}, end), end);
    layOutStretch(text, start, end);
    index = 0;
  }
  // The frame's last line placed, and where the next would be placed.
  Placing last;
  Placing next{start, 0, true, true};
  for (;;) {
    if (index == trustedLines_) {
      if (trustedEnd_ >= text.size()) return finish(start, end, end);
      layOutStretch(text, trustedEnd_, end);
      index = 0;
      continue;
    }
    const Line& line = lines_[index];
    if (line.start >= end) return finish(start, end, end);
    // The limit cuts this line: the frame's own text ends it sooner, and may
    // break the line before it otherwise too.
    if (line.next > end) return finish(start, fitAlone(text, next.first ? next : last, end), end);
    const Placing here{line.start, next.bottom, next.first, next.first || line.paragraphStart};
    const double top = placedTop(here);
    if (top + line.height > height_ + kFitTolerance) return finish(start, line.start, end);
    last = here;
    next = {line.next, top + line.height, false, false};
    ++index;
  }
}

double TextFrameCutter::placedTop(const Placing& line) const {
  if (line.first) return 0;
  return line.bottom + (line.paragraphStart ? style_.paragraphSpacing : style_.lineSpacing);
}

std::size_t TextFrameCutter::fitAlone(std::string_view text, const Placing& from, std::size_t end) {
  layOut(text, from.start, end, true);
  Placing placing = from;
  for (std::size_t index = 0; index < lines_.size(); ++index) {
    const Line& line = lines_[index];
    if (index > 0) placing.paragraphStart = line.paragraphStart;
    const double top = placedTop(placing);
    if (top + line.height > height_ + kFitTolerance) return line.start;
    placing = {line.next, top + line.height, false, false};
  }
  return end;
}

std::size_t TextFrameCutter::finish(std::size_t start, std::size_t frameEnd, std::size_t limitEnd) {
  lastCutByLimit_ = frameEnd == limitEnd;
  return frameEnd - start;
}

}  // namespace graphics
