#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui::web {

// Text inside a block, with the inline elements it sits in.
struct TextRun {
  std::string text;
  // The open inline elements, outermost first ({"a", "b"}).
  std::vector<std::string> elements;
  // The href of the nearest link around the text, empty outside links.
  std::string href;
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
  std::string styleSheet;  // every style element's text, in document order
  std::string title;
  std::vector<Block> blocks;
};

// Builds the document from HTML with the recovery browsers apply to the
// elements we lay out: a <p> closes an open paragraph; a </p> with none open
// makes an empty paragraph; text outside paragraphs makes anonymous blocks;
// inline elements stay open across paragraphs until their end tag; an end
// tag with no element open is ignored. Never fails.
HtmlDocument parseHtml(std::string_view html);

}  // namespace ui::web
