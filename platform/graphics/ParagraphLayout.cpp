#include "platform/graphics/ParagraphLayout.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/FontPango.h"

namespace graphics {
namespace {

// A piece holds about this many lines: pango's cost for a piece grows with
// its length times its lines, so pieces a few lines long keep the whole
// paragraph linear while the lines laid out twice (those at a piece's end)
// stay a small part of it.
constexpr std::size_t kLinesPerPiece = 16;
// Where no line of a piece could break between words (a run with no break
// opportunity, cut where the width ends), pango shapes what is left of the
// run again for each line: there fewer lines to a piece cost less.
constexpr std::size_t kLinesPerUnbreakablePiece = 5;
constexpr std::size_t kSmallestPiece = 64;
// No piece is wider than this unwrapped, whatever its font size (a byte is
// at most about an em wide), which keeps pango's 32-bit units (1/1024 px)
// far from overflowing.
constexpr double kWidestPiece = 1 << 18;
// The last lines of a piece may break otherwise than in the whole paragraph:
// the last is cut by the piece's end, the one before may have broken by
// looking into it. They are laid out again at the start of the next piece.
constexpr std::size_t kUntrustedLines = 2;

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
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Ranges in order, inside the text, none empty, none overlapping.
std::vector<StyledRange> normalized(std::vector<StyledRange> ranges, std::size_t size) {
  std::vector<StyledRange> out;
  out.reserve(ranges.size());
  std::size_t previousEnd = 0;
  for (StyledRange& range : ranges) {
    const std::size_t start = std::max(range.start, previousEnd);
    const std::size_t end = std::min(size, range.start + std::min(range.length, size));
    if (start >= end) continue;
    range.start = start;
    range.length = end - start;
    previousEnd = end;
    out.push_back(std::move(range));
  }
  return out;
}

double largestFontSize(const TextLook& look, const std::vector<StyledRange>& ranges) {
  double largest = look.font.pointSize();
  for (const StyledRange& range : ranges) largest = std::max(largest, range.look.font.pointSize());
  return largest;
}

}  // namespace

// Sets stretches of the paragraph's text into a pango layout with their looks.
struct ParagraphLayout::Pango {
  static void setStretch(PangoLayout* layout, const ParagraphLayout& paragraph, std::size_t start, std::size_t end) {
    AttrListPtr attributes(pango_attr_list_new());
    pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE));
    const guint length = static_cast<guint>(end - start);
    insertLook(attributes.get(), paragraph.look_, 0, length);
    const auto& ranges = paragraph.ranges_;
    auto range = std::partition_point(ranges.begin(), ranges.end(),
                                      [&](const StyledRange& r) { return r.start + r.length <= start; });
    for (; range != ranges.end() && range->start < end; ++range) {
      const std::size_t from = std::max(range->start, start) - start;
      const std::size_t to = std::min(range->start + range->length, end) - start;
      insertLook(attributes.get(), range->look, static_cast<guint>(from), static_cast<guint>(to));
    }
    pango_layout_set_attributes(layout, attributes.get());
    pango_layout_set_text(layout, paragraph.text_.data() + start, static_cast<int>(length));
  }

  // One line alone, unwrapped, for drawing or finding a character.
  static GObjectPtr<PangoLayout> lineLayout(PangoContext* context, const ParagraphLayout& paragraph,
                                            const TextLine& line) {
    GObjectPtr<PangoLayout> layout(pango_layout_new(context));
    const auto description = createFontDescription(paragraph.look_.font);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    setStretch(layout.get(), paragraph, line.start, line.start + line.length);
    return layout;
  }
};

// Breaks the paragraph into lines, piece by piece.
class ParagraphLayout::Breaker {
 public:
  Breaker(ParagraphLayout& paragraph, double width, std::optional<double> lineHeight)
      : paragraph_(paragraph), lineHeight_(lineHeight && *lineHeight > 0 ? lineHeight : std::nullopt) {
    const auto description = createFontDescription(paragraph.look_.font);
    pango_layout_set_font_description(layout_.get(), description.get());
    pango_layout_set_width(layout_.get(), toPango(width));
    pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD_CHAR);
    const double fontSize = std::max(1.0, largestFontSize(paragraph.look_, paragraph.ranges_));
    largestPiece_ = std::max<std::size_t>(16, static_cast<std::size_t>(kWidestPiece / fontSize));
    // A first guess (CJK text, three bytes an em), corrected by each piece.
    bytesPerLine_ = 3 * std::max(1.0, width / std::max(1.0, paragraph.look_.font.pointSize()));
  }

  void run() {
    const std::string& text = paragraph_.text_;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t wanted = std::clamp(static_cast<std::size_t>(linesPerPiece_ * bytesPerLine_),
                                            std::min(kSmallestPiece, largestPiece_), largestPiece_);
      const std::size_t end = pieceEnd(start, wanted);
      const std::vector<TextLine> lines = layOut(start, end);
      if (end == text.size()) {
        for (const TextLine& line : lines) place(line);
        break;
      }
      if (lines.size() > 1) {
        const std::size_t kept = lines.size() - std::min(kUntrustedLines, lines.size() - 1);
        for (std::size_t i = 0; i < kept; ++i) place(lines[i]);
        const std::size_t next = lines[kept].start;
        bytesPerLine_ = static_cast<double>(next - start) / kept;
        linesPerPiece_ = brokeOnlyInsideWords(start, lines, kept) ? kLinesPerUnbreakablePiece : kLinesPerPiece;
        start = next;
      } else if (wanted < largestPiece_) {
        bytesPerLine_ *= 2;  // the width holds more than the piece: try a longer one
      } else {
        start = placeOverlongLine(start, end);
      }
    }
  }

 private:
  // Where a piece of about `wanted` bytes from `start` ends: the text's end,
  // or a character boundary.
  std::size_t pieceEnd(std::size_t start, std::size_t wanted) const {
    const std::string& text = paragraph_.text_;
    if (text.size() - start <= wanted) return text.size();
    std::size_t end = start + wanted;
    while (end > start + 1 && isContinuationByte(text[end])) --end;
    return end;
  }

  std::vector<TextLine> layOut(std::size_t start, std::size_t end) {
    Pango::setStretch(layout_.get(), paragraph_, start, end);
    ++paragraph_.work_.pieces;
    paragraph_.work_.bytes += end - start;
    paragraph_.work_.largestPiece = std::max(paragraph_.work_.largestPiece, end - start);

    std::vector<TextLine> lines;
    LayoutIterPtr iter(pango_layout_get_iter(layout_.get()));
    do {
      const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
      TextLine placed;
      placed.start = start + static_cast<std::size_t>(line->start_index);
      placed.length = static_cast<std::size_t>(line->length);
      placed.x = fromPango(logical.x);
      placed.width = fromPango(logical.width);
      placed.height = fromPango(logical.height);
      // Until placed: the distance from the line's top to its baseline.
      placed.baseline = fromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
      lines.push_back(placed);
    } while (pango_layout_iter_next_line(iter.get()));
    return lines;
  }

  // Whether each of the first `count` lines of the piece laid out from
  // `start` ended where no line may break, only a character may.
  bool brokeOnlyInsideWords(std::size_t start, const std::vector<TextLine>& lines, std::size_t count) {
    int attributeCount = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout_.get(), &attributeCount);
    const char* text = paragraph_.text_.data() + start;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t end = lines[i + 1].start - start;
      const long character = g_utf8_pointer_to_offset(text, text + end);
      if (character >= attributeCount || attributes[character].is_line_break) return false;
    }
    return true;
  }

  // A piece of the largest size that the width holds on one line (a very
  // wide column of very small text): the line ends at the piece's last break
  // opportunity, or at its end when it has none. Returns where the next starts.
  std::size_t placeOverlongLine(std::size_t start, std::size_t end) {
    int count = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout_.get(), &count);
    const char* text = paragraph_.text_.data() + start;
    std::size_t cut = 0;
    const char* at = text;
    for (int i = 0; i < count && at < text + (end - start); ++i, at = g_utf8_next_char(at)) {
      if (i > 0 && attributes[i].is_line_break) cut = static_cast<std::size_t>(at - text);
    }
    const std::size_t lineEnd = cut > 0 ? start + cut : end;
    place(layOut(start, lineEnd).front());
    return lineEnd;
  }

  void place(TextLine line) {
    const std::string& text = paragraph_.text_;
    while (line.length > 0 && isLineEnd(text[line.start + line.length - 1])) --line.length;
    const double ascent = line.baseline;
    const double naturalHeight = line.height;
    if (lineHeight_) {
      // A CSS line box: the leading (negative when the box is smaller than
      // the font) is shared out above and below the glyphs.
      line.top = top_;
      line.height = *lineHeight_;
      line.baseline = line.top + (*lineHeight_ - naturalHeight) / 2 + ascent;
    } else {
      line.top = top_;
      line.baseline = line.top + ascent;
    }
    top_ += line.height;
    paragraph_.lines_.push_back(line);
  }

  ParagraphLayout& paragraph_;
  std::optional<double> lineHeight_;
  GObjectPtr<PangoLayout> layout_{pango_layout_new(sharedTextContext())};
  std::size_t largestPiece_ = 0;
  std::size_t linesPerPiece_ = kLinesPerPiece;
  double bytesPerLine_ = 1;
  double top_ = 0;
};

ParagraphLayout::ParagraphLayout(std::string text, TextLook look, std::vector<StyledRange> ranges, double width,
                                 std::optional<double> lineHeight)
    : text_(std::move(text)), look_(std::move(look)), width_(std::max(0.0, width)) {
  ranges_ = normalized(std::move(ranges), text_.size());
  if (text_.empty()) return;
  Breaker(*this, width_, lineHeight).run();
}

void ParagraphLayout::drawLine(Context& context, std::size_t index, Point origin) const {
  cairo_t* cr = context.cairo();
  if (index >= lines_.size() || !cr || context.alpha() <= 0) return;
  const TextLine& placed = lines_[index];
  if (placed.length == 0) return;
  const auto layout = Pango::lineLayout(drawingTextContext(cr), *this, placed);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
  if (!line) return;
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
  const TextLine& placed = lines_[index];
  if (placed.length == 0) return placed.start;
  const auto layout = Pango::lineLayout(sharedTextContext(), *this, placed);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
  int byte = 0, trailing = 0;
  if (!line) return text_.size();
  pango_layout_line_x_to_index(line, toPango(x), &byte, &trailing);
  return std::min(text_.size(), placed.start + static_cast<std::size_t>(byte));
}

}  // namespace graphics
