// HTML documents: any bytes read into tokens and into a document of blocks
// whose text is collapsed as CSS collapses it, whose inline elements nest no
// deeper than the cap and number no more than it, and whose every run refers
// to an element the document holds.
#include "fuzz/FuzzSupport.h"
#include "platform/ui/web/HtmlDocument.h"
#include "platform/ui/web/HtmlTokenizer.h"

namespace {

bool isCollapsible(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html = fuzzsupport::bytesOf(data, size);
  std::size_t tokens = 0;
  ui::web::tokenizeHtml(html, [&](ui::web::HtmlToken& token) {
    ++tokens;
    if (token.kind == ui::web::HtmlToken::Kind::text) fuzzsupport::expect(!token.text.empty(), "no empty text token");
  });
  fuzzsupport::expect(tokens <= size, "no more tokens than bytes");

  const ui::web::HtmlDocument document = ui::web::parseHtml(html);
  using ui::web::HtmlDocument;
  using ui::web::InlineElement;
  fuzzsupport::expect(document.inlines.size() + document.blocks.size() <= HtmlDocument::kMaxElements + size,
                      "elements within the cap");
  fuzzsupport::expect(document.inlines.size() <= HtmlDocument::kMaxElements, "inline elements within the cap");
  for (std::size_t i = 0; i < document.inlines.size(); ++i) {
    const InlineElement& element = document.inlines[i];
    fuzzsupport::expect(element.parent == InlineElement::kNone || element.parent < i, "a parent comes before");
    fuzzsupport::expect(element.link == InlineElement::kNone || element.link <= i, "a link comes before");
  }
  for (const auto& block : document.blocks) {
    fuzzsupport::expect(block.element == "p" || !block.runs.empty(), "an anonymous block holds text");
    const std::string text = block.text();
    if (!text.empty()) {
      fuzzsupport::expect(!isCollapsible(text.front()) && !isCollapsible(text.back()), "no space at a block's ends");
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
      fuzzsupport::expect(!(isCollapsible(text[i]) && isCollapsible(text[i - 1])), "white space collapsed");
    }
    for (const auto& run : block.runs) {
      fuzzsupport::expect(!run.text.empty(), "no empty run");
      fuzzsupport::expect(run.element == InlineElement::kNone || run.element < document.inlines.size(),
                          "a run's element is the document's");
      fuzzsupport::expect(document.elementsAround(run).size() <= HtmlDocument::kMaxDepth, "nesting within the cap");
    }
  }
  return 0;
}
