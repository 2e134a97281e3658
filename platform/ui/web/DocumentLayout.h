#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/ParagraphLayout.h"
#include "platform/ui/web/CssStyle.h"
#include "platform/ui/web/HtmlDocument.h"

namespace ui::web {

// A laid-out line in document coordinates (CSS pixels, y downwards).
struct LineBox {
  std::size_t paragraph = 0;  // index into DocumentLayout::paragraphs()
  std::size_t line = 0;       // line of that paragraph
  int column = 0;
  graphics::Rect rect;
};

// A link's text in a paragraph: byte range and address (an index into
// DocumentLayout::addresses(): the text of many runs in one link shares it).
struct LinkSpan {
  std::size_t paragraph = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t address = 0;
};

// The body's blocks laid out for a viewport, as a browser lays out the CSS
// our pages use. Blocks stack with their vertical margins collapsing (between
// siblings, through empty paragraphs, and with the body's own margins when
// nothing separates them). Each block's text is one paragraph set by pango.
//
// With a column width the body flows into columns: as many columns of that
// width as the body's width holds, the space shared out, each as high as
// the body's height; content that does not fit continues in further columns
// to the right. Lines are never split between columns; a line taller than a
// column stands alone at a column's top; a margin that meets a column break
// is dropped. Without a height the body is one column as long as its text.
class DocumentLayout {
 public:
  DocumentLayout() = default;
  DocumentLayout(const HtmlDocument& document, graphics::Size viewport);

  const std::vector<graphics::ParagraphLayout>& paragraphs() const { return paragraphs_; }
  const std::vector<LineBox>& lines() const { return lines_; }
  const std::vector<LinkSpan>& links() const { return links_; }
  const std::vector<std::string>& addresses() const { return addresses_; }
  const ComputedStyle& bodyStyle() const { return body_; }
  int columnCount() const { return columnCount_; }
  double columnWidth() const { return columnWidth_; }

  // The document's scrollable size: what it covers, at least the viewport.
  double scrollWidth() const { return scrollWidth_; }
  double scrollHeight() const { return scrollHeight_; }

  std::string lineText(const LineBox& box) const;
  // Indexes into lines() of the lines whose boxes meet `rect`, in order.
  std::vector<std::size_t> linesIn(const graphics::Rect& rect) const;
  // The text of those lines: a paragraph's lines run on, paragraphs are
  // separated by line feeds.
  std::string textIn(const graphics::Rect& rect) const;
  // The address of the link under `point`, or empty.
  std::string linkAt(graphics::Point point) const;

 private:
  struct Flow;
  class InlineStyles;
  void addParagraph(const HtmlDocument& document, const Block& block, const ComputedStyle& style,
                    InlineStyles& inlineStyles, double width);
  void addLink(const HtmlDocument& document, const TextRun& run, std::size_t paragraph, std::size_t start,
               std::size_t end);

  ComputedStyle body_;
  std::vector<graphics::ParagraphLayout> paragraphs_;
  std::vector<LineBox> lines_;
  std::vector<LinkSpan> links_;
  std::vector<std::string> addresses_;
  std::map<std::size_t, std::size_t> addressOfLink_;  // by the link's element, while laying out
  int columnCount_ = 1;
  double columnWidth_ = 0;
  double scrollWidth_ = 0;
  double scrollHeight_ = 0;
};

}  // namespace ui::web
