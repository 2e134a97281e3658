#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ui::web {

// An inline element of the body (b, a, span...). Text runs refer to the
// innermost one they lie in, and each refers to the one it lies in, so that
// the elements around a run are shared, not copied into it.
struct InlineElement {
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::string name;
  std::size_t parent = kNone;  // index into HtmlDocument::inlines; none at the block's level
  std::size_t link = kNone;    // the nearest a element, itself included
  std::string href;            // an a element's address
};

// Text inside a block, in the inline element it lies in.
struct TextRun {
  std::string text;
  std::size_t element = InlineElement::kNone;  // index into HtmlDocument::inlines
};

// A box of the body's block flow: a paragraph, or text that stands directly
// in the body (an anonymous block, element ""). White space is collapsed as
// CSS does for normal text: runs of spaces, tabs and line ends become one
// space, none at the block's start or end.
struct Block {
  std::string element;
  std::vector<TextRun> runs;
  std::string text() const;
};

// The parts of a page the web view shows: the style sheets, the title and
// the body's blocks in order.
struct HtmlDocument {
  // What a document can make (see parseHtml).
  static constexpr std::size_t kMaxDepth = 512;
  static constexpr std::size_t kMaxElements = 100000;

  std::string styleSheet;  // every style element's text, in document order
  std::string title;
  std::vector<InlineElement> inlines;
  std::vector<Block> blocks;

  // The names of the inline elements around `run`, outermost first.
  std::vector<std::string> elementsAround(const TextRun& run) const;
  // The address of the nearest link around `run`, empty outside links.
  const std::string& hrefAround(const TextRun& run) const;
};

// Builds the document from HTML with the recovery browsers apply to the
// elements we lay out: a <p> closes an open paragraph; a </p> with none open
// makes an empty paragraph; text outside paragraphs makes anonymous blocks;
// inline elements stay open across paragraphs until their end tag; an end
// tag with no element open is ignored. Never fails.
//
// A document is outside input, so what it can make is bounded, as browsers
// bound it: inline elements nest at most kMaxDepth deep (a deeper one closes
// the deepest open element and takes its place, beside it), and past
// kMaxElements paragraphs and inline elements further tags of theirs are
// read as if absent, their text running on in the block that is open.
// Nothing the document holds is dropped from view.
HtmlDocument parseHtml(std::string_view html);

}  // namespace ui::web
