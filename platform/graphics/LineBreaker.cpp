#include "platform/graphics/LineBreaker.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/graphics/TextLayoutSetup.h"

namespace graphics {
namespace {

// A stretch runs to the end of the paragraph in which it passes this many
// bytes, so that its lines are final: the breaks of a paragraph depend only
// on the paragraph from the line they start.
constexpr std::size_t kStretchBytes = 1024;
// A paragraph whose end is further than this is laid out in pieces.
constexpr std::size_t kLongestStretch = 4096;
// Runs of this many empty paragraphs and more are placed without pango,
// whose cost per paragraph would dominate a text of line feeds.
constexpr std::size_t kEmptyRun = 16;
// The last lines of a piece cut short may break otherwise than in the whole
// text: the last is cut, the one before broke by looking into it. They are
// laid out again with the text after them.
constexpr std::size_t kUntrustedLines = 2;
// Runs without a break opportunity up to this long are left to pango, whose
// cost for breaking one grows with its length times its lines; longer runs
// are measured first, and cut here when wider than the width.
constexpr std::size_t kLongRun = 64;
// Break opportunities are looked for this far ahead at first, then twice as
// far each time, up to the largest.
constexpr std::size_t kFirstScan = 128;
constexpr std::size_t kLargestScan = 4096;
// A run is shaped in chunks from where its cutting began: a small one first
// (a frame may need only a few lines of it), each next twice as long. No
// chunk is wider than pango's 32-bit units reach unwrapped.
constexpr std::size_t kFirstChunk = 64;
constexpr std::size_t kLargestChunk = 1024;
// A run longer than kLongRun that fits the width is handed to pango this
// much at a time, a line a piece.
constexpr std::size_t kNarrowRunPiece = 512;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether a paragraph begins at `position`: the text's start, or just after
// a line feed, a carriage return or U+2029, as pango separates paragraphs.
bool startsParagraph(std::string_view text, std::size_t position) {
  if (position == 0) return true;
  const char before = text[position - 1];
  if (before == '\n' || before == '\r') return true;
  return position >= 3 && text.substr(position - 3, 3) == "\xE2\x80\xA9";
}

// Moves `position` back to the start of the code point it falls in.
std::size_t codePointStartAtOrBefore(std::string_view text, std::size_t position) {
  while (position > 0 && position < text.size() && isContinuationByte(text[position])) --position;
  return position;
}

std::size_t codePointStartAtOrAfter(std::string_view text, std::size_t position) {
  while (position < text.size() && isContinuationByte(text[position])) ++position;
  return position;
}

}  // namespace

struct LineBreaker::Pango {
  GObjectPtr<PangoContext> context = createTextContext();
  GObjectPtr<PangoLayout> wrapped{pango_layout_new(context.get())};
  GObjectPtr<PangoLayout> unwrapped{pango_layout_new(context.get())};
  std::vector<PangoLogAttr> attributes;
};

// Cuts runs that no line can break where the width ends. It shapes the text
// from where it is anchored in chunks, keeping each code point's width, the
// extent of its font and where a line may break; lines are cut from those.
class LineBreaker::RunCutter {
 public:
  RunCutter(PangoLayout* layout, double width) : layout_(layout), width_(toPango(width)) {}

  void anchor(std::string_view text, std::size_t at) {
    text_ = text;
    anchor_ = at;
    loaded_ = at;
    nextChunk_ = kFirstChunk;
    points_.clear();
  }
  std::size_t anchorAt() const { return anchor_; }
  std::size_t bytesMeasured() const { return bytesMeasured_; }

  // The line from `start` (a line start at or after the anchor): cut where
  // the width ends, or, when what is left of the run up to its break
  // opportunity fits, none. Measuring stops fitting at `stop`.
  struct Cut {
    bool fits = false;
    std::size_t measuredTo = 0;  // where a fitting run was measured to
    BrokenLine line;
  };
  Cut cutFrom(std::size_t start, std::size_t stop) {
    const std::size_t first = indexOf(start);
    long long total = 0;
    std::size_t lastBreak = SIZE_MAX;
    for (std::size_t k = first;; ++k) {
      if (k == points_.size()) {
        if (loaded_ >= stop) return fitting(loaded_);
        if (!load()) return fitting(text_.size());
      }
      const CodePoint& point = points_[k];
      if (k > first) {
        if (point.lineBreak || point.offset >= stop) return fitting(point.offset);
        if (point.charBreak) lastBreak = k;
      }
      total += point.width;
      if (!point.white && total > width_) {
        // At least one code point, even one wider than the line.
        const std::size_t cut = lastBreak != SIZE_MAX ? lastBreak : (k > first ? k : k + 1);
        return Cut{false, 0, lineBetween(first, fitAlone(first, cut))};
      }
    }
  }

 private:
  struct CodePoint {
    std::size_t offset = 0;
    int width = 0;  // pango units
    int top = 0;    // the logical extent of its font, from the baseline
    int bottom = 0;
    bool hasExtent = false;
    bool charBreak = false;  // a line may break before it
    bool lineBreak = false;  // a break opportunity before it
    bool white = false;
  };

  static Cut fitting(std::size_t to) { return Cut{true, to, {}}; }

  std::size_t indexOf(std::size_t offset) {
    if (!points_.empty() && offset > points_.front().offset && points_.size() > 2 * kLargestChunk) {
      // Forget what the lines already passed.
      const auto passed = std::lower_bound(points_.begin(), points_.end(), offset,
                                           [](const CodePoint& p, std::size_t o) { return p.offset < o; });
      points_.erase(points_.begin(), passed);
    }
    while ((points_.empty() || points_.back().offset < offset) && load()) {
    }
    const auto it = std::lower_bound(points_.begin(), points_.end(), offset,
                                     [](const CodePoint& p, std::size_t o) { return p.offset < o; });
    return static_cast<std::size_t>(it - points_.begin());
  }

  std::size_t offsetAt(std::size_t index) {
    while (index >= points_.size() && load()) {
    }
    return index < points_.size() ? points_[index].offset : text_.size();
  }

  // A line cut inside a character that starts with a mark is drawn alone
  // with a base put before it (a dotted circle): it ends sooner when that
  // would reach past the width.
  std::size_t fitAlone(std::size_t first, std::size_t cut) {
    const std::size_t start = points_[first].offset;
    if (!g_unichar_ismark(g_utf8_get_char(text_.data() + start))) return cut;
    while (cut > first + 1) {
      const std::size_t end = offsetAt(cut);
      pango_layout_set_text(layout_, text_.data() + start, static_cast<int>(end - start));
      bytesMeasured_ += end - start;
      PangoRectangle logical;
      pango_layout_get_extents(layout_, nullptr, &logical);
      long long excess = static_cast<long long>(logical.width) - width_;
      if (excess <= 0) break;
      while (excess > 0 && cut > first + 1) excess -= std::max(1, points_[--cut].width);
    }
    return cut;
  }

  BrokenLine lineBetween(std::size_t first, std::size_t cut) {
    const std::size_t end = offsetAt(cut);
    long long width = 0;
    int top = INT_MAX, bottom = INT_MIN;
    for (std::size_t k = first; k < cut && k < points_.size(); ++k) {
      width += points_[k].width;
      if (!points_[k].hasExtent) continue;
      top = std::min(top, points_[k].top);
      bottom = std::max(bottom, points_[k].bottom);
    }
    if (top > bottom) top = bottom = 0;
    BrokenLine line;
    line.start = points_[first].offset;
    line.next = end;
    line.length = end - line.start;
    line.width = fromPango(static_cast<int>(std::min<long long>(width, INT_MAX)));
    line.height = fromPango(bottom - top);
    line.ascent = fromPango(-top);
    line.paragraphStart = startsParagraph(text_, line.start);
    line.cutInsideRun = true;
    return line;
  }

  // Shapes the next chunk; false at the text's end.
  bool load() {
    if (loaded_ >= text_.size()) return false;
    std::size_t end = loaded_ + nextChunk_;
    // Chunks end where a narrow run's piece does, so that measuring one shapes no more.
    if (loaded_ < anchor_ + kNarrowRunPiece && end > anchor_ + kNarrowRunPiece) {
      end = anchor_ + kNarrowRunPiece;
    } else {
      nextChunk_ = std::min(kLargestChunk, nextChunk_ * 2);
    }
    end = codePointStartAtOrAfter(text_, std::min(text_.size(), end));
    const char* chunk = text_.data() + loaded_;
    const int length = static_cast<int>(end - loaded_);
    pango_layout_set_text(layout_, chunk, length);
    bytesMeasured_ += static_cast<std::size_t>(length);

    const std::size_t base = points_.size();
    int attributeCount = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout_, &attributeCount);
    int index = 0;
    for (const char* at = chunk; at < chunk + length; at = g_utf8_next_char(at), ++index) {
      CodePoint point;
      point.offset = loaded_ + static_cast<std::size_t>(at - chunk);
      if (index < attributeCount) {
        point.charBreak = index == 0 || attributes[index].is_char_break;
        point.lineBreak = index > 0 && attributes[index].is_line_break;
        point.white = attributes[index].is_white;
      }
      // Pango breaks after a paragraph's end; a chunk may end just after one.
      if (index == 0 && point.offset > 0 && startsParagraph(text_, point.offset)) point.lineBreak = true;
      points_.push_back(point);
    }
    measureRuns(chunk, base);
    loaded_ = end;
    return true;
  }

  // Gives the chunk's code points (from `base` on) their widths and extents.
  void measureRuns(const char* chunk, std::size_t base) {
    for (GSList* lines = pango_layout_get_lines_readonly(layout_); lines; lines = lines->next) {
      const auto* line = static_cast<const PangoLayoutLine*>(lines->data);
      for (GSList* runs = line->runs; runs; runs = runs->next) {
        auto* run = static_cast<PangoGlyphItem*>(runs->data);
        const auto first = std::lower_bound(points_.begin() + static_cast<std::ptrdiff_t>(base), points_.end(),
                                            loaded_ + static_cast<std::size_t>(run->item->offset),
                                            [](const CodePoint& p, std::size_t o) { return p.offset < o; });
        const auto count = static_cast<std::size_t>(run->item->num_chars);
        widths_.assign(count, 0);
        pango_glyph_item_get_logical_widths(run, chunk, widths_.data());
        PangoRectangle logical;
        pango_glyph_string_extents(run->glyphs, run->item->analysis.font, nullptr, &logical);
        for (std::size_t i = 0; i < count && first + static_cast<std::ptrdiff_t>(i) != points_.end(); ++i) {
          CodePoint& point = first[static_cast<std::ptrdiff_t>(i)];
          point.width = widths_[i];
          point.top = logical.y;
          point.bottom = logical.y + logical.height;
          point.hasExtent = true;
        }
      }
    }
  }

  PangoLayout* layout_;
  int width_ = 0;
  std::string_view text_;
  std::size_t anchor_ = 0;
  std::size_t loaded_ = 0;
  std::size_t nextChunk_ = kFirstChunk;
  std::vector<CodePoint> points_;
  std::vector<int> widths_;
  std::size_t bytesMeasured_ = 0;
};

LineBreaker::LineBreaker(const TextStyle& style, double width)
    : width_(std::max(0.0, width)), pango_(std::make_unique<Pango>()) {
  applyTextStyle(pango_->wrapped.get(), style);
  pango_layout_set_width(pango_->wrapped.get(), toPango(width_));
  pango_layout_set_wrap(pango_->wrapped.get(), PANGO_WRAP_WORD_CHAR);
  applyTextStyle(pango_->unwrapped.get(), style);
  runs_ = std::make_unique<RunCutter>(pango_->unwrapped.get(), width_);
}

LineBreaker::~LineBreaker() = default;

void LineBreaker::start(std::string_view text, std::size_t from) {
  text_ = text;
  lines_.clear();
  index_ = trusted_ = 0;
  trustedEnd_ = from;
  haveWideRun_ = false;
  cutting_ = false;
}

const BrokenLine* LineBreaker::line() {
  while (index_ >= trusted_) {
    if (trustedEnd_ >= text_.size()) return nullptr;
    refill();
  }
  return &lines_[index_];
}

void LineBreaker::advance() { ++index_; }

bool LineBreaker::isFreshAt(std::string_view text, std::size_t position) {
  if (text.data() != text_.data() || text.size() != text_.size()) return false;
  const BrokenLine* next = line();
  if (next && next->start < position && !next->cutInsideRun) {
    // Skips lines found already, as a line feed skipped before a frame.
    const auto trusted = lines_.begin() + static_cast<std::ptrdiff_t>(trusted_);
    const auto it = std::lower_bound(lines_.begin() + static_cast<std::ptrdiff_t>(index_), trusted, position,
                                     [](const BrokenLine& l, std::size_t p) { return l.start < p; });
    if (it == trusted || it->start != position) return false;
    index_ = static_cast<std::size_t>(it - lines_.begin());
    next = &*it;
  }
  if (!next || next->start != position) return false;
  return !next->cutInsideRun || next->start == runs_->anchorAt();
}

std::size_t LineBreaker::bytesLaidOut() const { return bytesBroken_ + runs_->bytesMeasured(); }

void LineBreaker::refill() {
  const std::size_t from = trustedEnd_;
  lines_.clear();
  index_ = trusted_ = 0;
  if (haveWideRun_ && wideRun_ == from) {
    haveWideRun_ = false;
    cutting_ = true;
  }
  if (cutting_) {
    const RunCutter::Cut cut = runs_->cutFrom(from, SIZE_MAX);
    if (!cut.fits) {
      lines_.push_back(cut.line);
      trusted_ = 1;
      trustedEnd_ = cut.line.next;
      return;
    }
    // What is left of the run fits a line: pango sets it with the text after it.
    cutting_ = false;
  }
  layOutPiece(from);
}

void LineBreaker::layOutPiece(std::size_t from) {
  const std::string_view text = text_;
  std::size_t end = text.size();
  bool cutShort = false;
  if (text.size() - from > kStretchBytes) {
    const std::size_t lineFeed = text.substr(0, std::min(text.size(), from + kLongestStretch)).find('\n', from + kStretchBytes);
    if (lineFeed != std::string_view::npos) {
      end = lineFeed + 1;
    } else if (text.size() - from > kLongestStretch) {
      end = codePointStartAtOrBefore(text, from + kLongestStretch);
      cutShort = true;
    }
  }
  // A run of empty paragraphs starts a stretch of its own, after the line
  // feed that ends the paragraph before it.
  static const std::string kEmptyParagraphs(kEmptyRun, '\n');
  const std::size_t emptyRun =
      text.substr(0, std::min(text.size(), end + kEmptyRun)).find(kEmptyParagraphs, from);
  if (emptyRun == from && startsParagraph(text, from)) return placeEmptyParagraphs(from);
  if (emptyRun != std::string_view::npos && emptyRun + 1 < end) {
    end = emptyRun + 1;
    cutShort = false;
  }
  // A run wider than the width starts a line of its own: the lines before it
  // are final. A long run that fits is handed to pango a little at a time
  // (shaping one character of many code points costs more than their count).
  const LongRun run = firstLongRun(from, end);
  if (run.wide) {
    end = run.start;
    cutShort = false;
    haveWideRun_ = true;
    wideRun_ = run.start;
  } else if (run.start != SIZE_MAX && run.start + kNarrowRunPiece < end) {
    end = codePointStartAtOrAfter(text, run.start + kNarrowRunPiece);
    cutShort = end < text.size();
  }
  if (end > from) {
    breakWithPango(from, end, cutShort);
  } else {
    trusted_ = 0;
    trustedEnd_ = from;
  }
}

LineBreaker::LongRun LineBreaker::firstLongRun(std::size_t from, std::size_t end) {
  const std::string_view text = text_;
  std::vector<PangoLogAttr>& attributes = pango_->attributes;
  PangoLanguage* language = pango_context_get_language(pango_->context.get());
  std::size_t runStart = from;
  std::size_t window = kFirstScan;
  while (runStart < end) {
    std::size_t scanEnd = std::min(end, runStart + window);
    if (scanEnd < end) scanEnd = std::max(codePointStartAtOrBefore(text, scanEnd), runStart + 1);
    scanEnd = codePointStartAtOrAfter(text, scanEnd);
    window = std::min(kLargestScan, window * 2);
    const char* scanned = text.data() + runStart;
    const int length = static_cast<int>(scanEnd - runStart);
    // Counted by hand: the text may hold NUL characters.
    const auto characters = static_cast<std::size_t>(
        std::count_if(scanned, scanned + length, [](char c) { return !isContinuationByte(c); }));
    attributes.resize(characters + 1);
    pango_get_log_attrs(scanned, length, -1, language, attributes.data(), static_cast<int>(attributes.size()));

    std::size_t lastBreak = runStart;
    std::size_t candidate = SIZE_MAX;
    long index = 1;
    for (const char* at = g_utf8_next_char(scanned); at < scanned + length; at = g_utf8_next_char(at), ++index) {
      if (!attributes[static_cast<std::size_t>(index)].is_line_break) continue;
      const std::size_t position = runStart + static_cast<std::size_t>(at - scanned);
      if (position - lastBreak > kLongRun) {
        candidate = lastBreak;
        break;
      }
      lastBreak = position;
    }
    if (candidate == SIZE_MAX && scanEnd - lastBreak > kLongRun) candidate = lastBreak;
    if (candidate == SIZE_MAX) {
      runStart = scanEnd == end ? end : lastBreak;
      continue;
    }
    // Measured no further than a narrow run's piece reaches.
    runs_->anchor(text, candidate);
    const RunCutter::Cut cut = runs_->cutFrom(candidate, candidate + kNarrowRunPiece);
    if (!cut.fits) return {candidate, true};
    if (cut.measuredTo >= candidate + kNarrowRunPiece) return {candidate, false};
    runStart = cut.measuredTo;
  }
  return {};
}

void LineBreaker::breakWithPango(std::size_t from, std::size_t end, bool cutShort) {
  const std::string_view piece = text_.substr(from, end - from);
  PangoLayout* layout = pango_->wrapped.get();
  pango_layout_set_text(layout, piece.data(), static_cast<int>(piece.size()));
  bytesBroken_ += piece.size();
  largestPieceBroken_ = std::max(largestPieceBroken_, piece.size());

  lines_.clear();
  LayoutIterPtr iter(pango_layout_get_iter(layout));
  do {
    const PangoLayoutLine* pangoLine = pango_layout_iter_get_line_readonly(iter.get());
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    BrokenLine line;
    line.start = from + static_cast<std::size_t>(pangoLine->start_index);
    line.length = static_cast<std::size_t>(pangoLine->length);
    line.x = fromPango(logical.x);
    line.width = fromPango(logical.width);
    line.height = fromPango(logical.height);
    line.ascent = fromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
    line.paragraphStart = lines_.empty() ? startsParagraph(text_, from) : pangoLine->is_paragraph_start != 0;
    if (!lines_.empty()) lines_.back().next = line.start;
    lines_.push_back(line);
  } while (pango_layout_iter_next_line(iter.get()));
  lines_.back().next = end;
  // After a final line feed pango adds an empty line where the text after it begins.
  if (lines_.size() > 1 && lines_.back().start == end) lines_.pop_back();

  index_ = 0;
  trusted_ = lines_.size();
  trustedEnd_ = end;
  if (cutShort && end < text_.size()) {
    // The first line stays, even when it is the only one (text without width
    // lays out as one line however long it is).
    trusted_ -= std::min(kUntrustedLines, lines_.size() - 1);
    trustedEnd_ = trusted_ < lines_.size() ? lines_[trusted_].start : end;
  }
}

double LineBreaker::emptyLineHeight() {
  if (emptyLineHeight_ < 0) {
    PangoLayout* layout = pango_->wrapped.get();
    pango_layout_set_text(layout, "", 0);
    PangoRectangle logical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &logical);
    emptyLineHeight_ = fromPango(logical.height);
    emptyLineAscent_ = fromPango(-logical.y);
  }
  return emptyLineHeight_;
}

// One line a line feed, each an empty paragraph, as pango would place them.
void LineBreaker::placeEmptyParagraphs(std::size_t from) {
  std::size_t end = from;
  const std::size_t most = std::min(text_.size(), from + kLongestStretch);
  while (end < most && text_[end] == '\n') ++end;
  const double height = emptyLineHeight();
  lines_.clear();
  for (std::size_t position = from; position < end; ++position) {
    BrokenLine line;
    line.start = position;
    line.next = position + 1;
    line.height = height;
    line.ascent = emptyLineAscent_;
    line.paragraphStart = true;
    lines_.push_back(line);
  }
  index_ = 0;
  trusted_ = lines_.size();
  trustedEnd_ = end;
}

}  // namespace graphics
