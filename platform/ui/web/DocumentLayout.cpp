/*
 * Lays out a parsed HTML document for a viewport. Styles come from one StyleCascade, rooted at the
 * body inside html inside the initial style. Each block's runs are joined into one
 * ParagraphLayout, with styled ranges wherever an inline element's look differs from the block's.
 * Flow then places the paragraphs' lines into columns, collapsing margins through a MarginStrut.
 * Link spans and addresses are recorded while paragraphs are built, and addressOfLink_ serves only
 * during construction. The query methods afterwards read lines_, paragraphs_, links_ and
 * addresses_.
 */
#include "platform/ui/web/DocumentLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace ui::web {
namespace {

// Adjoining vertical margins collapse into the largest positive one plus
// the most negative one.
struct MarginStrut {
  double positive = 0;
  double negative = 0;
  void add(double margin) {
    positive = std::max(positive, margin);
    negative = std::min(negative, margin);
  }
  // Returns the collapsed margin and resets, so the next adjoining run starts fresh; margins 20,
  // 10 and -5 give positive 20, negative -5 and a sum of 15.
  double take() {
    const double sum = positive + negative;
    positive = negative = 0;
    return sum;
  }
};

// NaN, infinities and negatives all become 0, so widths derived from the viewport are finite and
// not negative.
double finiteOrZero(double value) { return std::isfinite(value) ? std::max(0.0, value) : 0.0; }

// Only family, size, weight, colour and underline reach the look; line height goes to the
// paragraph separately in addParagraph.
graphics::TextLook lookOf(const ComputedStyle& style) {
  graphics::TextLook look;
  look.font = graphics::Font(style.fontFamily, style.fontSize,
                             style.bold ? graphics::Font::Weight::Bold : graphics::Font::Weight::Regular);
  look.color = style.color;
  look.underline = style.underline;
  return look;
}

}  // namespace

// The styles of the inline elements, each computed once for each block
// style it is laid out in (inline elements stay open across blocks).
class DocumentLayout::InlineStyles {
 public:
  InlineStyles(StyleCascade& cascade, const HtmlDocument& document) : cascade_(cascade), document_(document) {}

  // Caches by the block style's address; the cascade interns styles, so equal block styles share
  // one cache. For a run in b inside a, with neither known, path is [b, a] and is walked back: a
  // from the block, then b from a.
  const ComputedStyle& of(std::size_t element, const ComputedStyle& block) {
    if (element == InlineElement::kNone) return block;
    auto& styles = byBlock_[&block];
    // The inline count is fixed for the document, so only the first call for a block style grows
    // the vector; later calls keep its entries.
    styles.resize(document_.inlines.size(), nullptr);
    // Up to the nearest element whose style is known, then down again.
    std::vector<std::size_t> path;
    for (std::size_t at = element; at != InlineElement::kNone && !styles[at]; at = document_.inlines[at].parent) {
      path.push_back(at);
    }
    for (auto at = path.rbegin(); at != path.rend(); ++at) {
      const std::size_t parent = document_.inlines[*at].parent;
      const ComputedStyle& outer = parent == InlineElement::kNone ? block : *styles[parent];
      styles[*at] = &cascade_.style(document_.inlines[*at].name, outer);
    }
    return *styles[element];
  }

 private:
  StyleCascade& cascade_;
  const HtmlDocument& document_;
  std::map<const ComputedStyle*, std::vector<const ComputedStyle*>> byBlock_;
};

// Where the next box of the body's flow goes.
struct DocumentLayout::Flow {
  double x0 = 0;  // left of the first column
  double y0 = 0;  // top of every column
  double columnWidth = 0;
  double gap = 0;
  // An infinite height means fit never breaks, so there is a single column.
  double columnHeight = std::numeric_limits<double>::infinity();
  int column = 0;
  double y = 0;  // below y0
  bool columnHasContent = false;
  MarginStrut strut;

  double columnX(int c) const { return x0 + c * (columnWidth + gap); }
  // A box of height h that does not fit below what the column holds starts
  // the next column; the margin before it is then lost with the break.
  void fit(double h) {
    // An empty column takes any line, so a line taller than the column stands alone instead of
    // moving on forever.
    if (columnHasContent && y + h > columnHeight) {
      ++column;
      y = 0;
      columnHasContent = false;
    }
  }
};

DocumentLayout::DocumentLayout(const HtmlDocument& document, graphics::Size viewport) {
  StyleCascade cascade(parseStyleSheet(document.styleSheet));
  InlineStyles inlineStyles(cascade, document);
  // Reads the body's style before any block; the loop uses it as every block's parent while the
  // cascade lives, and body_ keeps a copy after it.
  const ComputedStyle& body = cascade.style("body", cascade.style("html", initialStyle()));
  body_ = body;
  const double W = finiteOrZero(viewport.width);
  const double H = finiteOrZero(viewport.height);
  const Edges& margin = body_.margin;
  const Edges& padding = body_.padding;
  const double bodyWidth = std::max(0.0, W - margin.left - margin.right - padding.left - padding.right);

  Flow flow;
  // Columns make the body a formatting context of its own: its children's
  // margins stay inside it.
  const bool columns = body_.columnWidth.has_value();
  if (columns) {
    flow.gap = body_.columnGap.value_or(body_.fontSize);
    const double width = *body_.columnWidth;
    // Example: bodyWidth 600, gap 16, width 200 gives floor(616 / 216) = 2 columns, each (616 / 2)
    // - 16 = 292 wide; a body narrower than one column still gets one.
    columnCount_ = std::max(1, static_cast<int>(std::floor((bodyWidth + flow.gap) / (width + flow.gap))));
    columnWidth_ = std::max(0.0, (bodyWidth + flow.gap) / columnCount_ - flow.gap);
    if (body_.height) flow.columnHeight = *body_.height;
  } else {
    columnWidth_ = bodyWidth;
  }
  flow.columnWidth = columnWidth_;
  flow.x0 = margin.left + padding.left;
  // Without columns or top padding, the body's top margin joins the first child's strut, so y0
  // stays 0 and the collapsed margin enters flow.y.
  const bool topCollapses = !columns && padding.top == 0;
  if (topCollapses) {
    flow.strut.add(margin.top);
  } else {
    flow.y0 = margin.top + padding.top;
  }

  for (const Block& block : document.blocks) {
    const ComputedStyle& style = cascade.style(block.element, body);
    flow.strut.add(style.margin.top);
    const std::size_t paragraph = paragraphs_.size();
    const double inset = style.margin.left + style.padding.left;
    const double width = std::max(0.0, columnWidth_ - inset - style.margin.right - style.padding.right);
    if (!block.runs.empty()) addParagraph(document, block, style, inlineStyles, width);
    const bool hasLines = paragraphs_.size() > paragraph && !paragraphs_.back().lines().empty();
    // A box with no lines and no vertical padding lets its top and bottom margins both join the
    // pending strut.
    if (!hasLines && style.padding.top == 0 && style.padding.bottom == 0) {
      // An empty box: its margins collapse through it.
      flow.strut.add(style.margin.bottom);
      continue;
    }
    // If fit then breaks to a new column, y resets to 0, losing this margin and the top padding
    // just added.
    const double collapsed = flow.strut.take();
    flow.y += collapsed;
    flow.y += style.padding.top;
    if (hasLines) {
      const auto& laid = paragraphs_.back().lines();
      for (std::size_t i = 0; i < laid.size(); ++i) {
        flow.fit(laid[i].height);
        // laid[i].x is the line's offset within its paragraph, added to the column's left and the
        // block's inset.
        const graphics::Rect rect(flow.columnX(flow.column) + inset + laid[i].x, flow.y0 + flow.y, laid[i].width,
                                  laid[i].height);
        lines_.push_back({paragraph, i, flow.column, rect});
        flow.y += laid[i].height;
        flow.columnHasContent = true;
      }
    }
    flow.y += style.padding.bottom;
    flow.strut.add(style.margin.bottom);
  }

  // The document's extent.
  double bottom;
  // A column body's height is its content height; without columns, bottom padding or height, the
  // body's bottom margin collapses with the last child's; otherwise the height, or the flow's end
  // plus pending margin, is the content.
  if (columns && body_.height) {
    bottom = flow.y0 + *body_.height + padding.bottom + margin.bottom;
  } else if (!columns && padding.bottom == 0 && !body_.height) {
    flow.strut.add(margin.bottom);
    bottom = flow.y0 + flow.y + flow.strut.take();
  } else {
    const double content = body_.height.value_or(flow.y + flow.strut.take());
    bottom = flow.y0 + content + padding.bottom + margin.bottom;
  }
  double right = W;
  // Reaching to the last used column's right edge lets columns past the viewport scroll sideways.
  if (columns) right = std::max(right, flow.columnX(flow.column) + columnWidth_);
  for (const LineBox& box : lines_) {
    right = std::max(right, box.rect.maxX());
    bottom = std::max(bottom, box.rect.maxY());
  }
  scrollWidth_ = right;
  scrollHeight_ = std::max(H, bottom);
  // Maps link elements to addresses only while laying out, so it is emptied here.
  addressOfLink_.clear();
}

void DocumentLayout::addParagraph(const HtmlDocument& document, const Block& block, const ComputedStyle& style,
                                  InlineStyles& inlineStyles, double width) {
  // Runs in the base look get no range; looks caches lookOf per distinct inline style in the
  // paragraph.
  const graphics::TextLook base = lookOf(style);
  std::string text;
  std::vector<graphics::StyledRange> ranges;
  std::map<const ComputedStyle*, graphics::TextLook> looks;
  const std::size_t paragraph = paragraphs_.size();
  for (const TextRun& run : block.runs) {
    const std::size_t start = text.size();
    text += run.text;
    addLink(document, run, paragraph, start, text.size());
    const ComputedStyle& inner = inlineStyles.of(run.element, style);
    auto found = looks.find(&inner);
    if (found == looks.end()) found = looks.emplace(&inner, lookOf(inner)).first;
    if (found->second == base) continue;
    // Neighbouring runs in one look make one range: fewer attributes for pango.
    if (!ranges.empty() && ranges.back().start + ranges.back().length == start && ranges.back().look == found->second) {
      ranges.back().length += run.text.size();
    } else {
      ranges.push_back({start, run.text.size(), found->second});
    }
  }
  paragraphs_.emplace_back(std::move(text), base, std::move(ranges), width, style.lineHeight);
}

void DocumentLayout::addLink(const HtmlDocument& document, const TextRun& run, std::size_t paragraph,
                             std::size_t start, std::size_t end) {
  // Runs outside any link, and links whose href is empty, get no span.
  const std::string& href = document.hrefAround(run);
  if (href.empty()) return;
  const std::size_t link = document.inlines[run.element].link;
  // emplace keeps the first index, so each a element's href is stored once however many runs it
  // covers; two elements with the same href still get separate addresses.
  auto [found, added] = addressOfLink_.emplace(link, addresses_.size());
  if (added) addresses_.push_back(href);
  LinkSpan* last = links_.empty() ? nullptr : &links_.back();
  // start and end are byte offsets into the paragraph's text, end exclusive; contiguous runs of
  // one address in one paragraph extend a single span.
  if (last && last->paragraph == paragraph && last->end == start && last->address == found->second) {
    last->end = end;
  } else {
    links_.push_back({paragraph, start, end, found->second});
  }
}

std::string DocumentLayout::lineText(const LineBox& box) const {
  const auto& paragraph = paragraphs_[box.paragraph];
  const graphics::TextLine& line = paragraph.lines()[box.line];
  return paragraph.text().substr(line.start, line.length);
}

std::vector<std::size_t> DocumentLayout::linesIn(const graphics::Rect& rect) const {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].rect.intersects(rect)) found.push_back(i);
  }
  return found;
}

std::string DocumentLayout::textIn(const graphics::Rect& rect) const {
  std::string text;
  bool first = true;
  std::size_t lastParagraph = 0;
  for (std::size_t index : linesIn(rect)) {
    const LineBox& box = lines_[index];
    // A line feed goes only between lines of different paragraphs; one paragraph's lines are
    // joined directly.
    if (!first && box.paragraph != lastParagraph) text += '\n';
    text += lineText(box);
    first = false;
    lastParagraph = box.paragraph;
  }
  return text;
}

std::string DocumentLayout::linkAt(graphics::Point point) const {
  for (const LineBox& box : lines_) {
    if (!box.rect.contains(point)) continue;
    // Only the first box containing the point is checked; if no span covers the offset there, the
    // result is empty without looking further.
    const std::size_t offset = paragraphs_[box.paragraph].offsetAt(box.line, point.x - box.rect.x());
    for (const LinkSpan& link : links_) {
      if (link.paragraph == box.paragraph && offset >= link.start && offset < link.end) return addresses_[link.address];
    }
    return {};
  }
  return {};
}

}  // namespace ui::web
