#include "platform/ui/web/HtmlDocument.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/ui/web/HtmlTokenizer.h"

namespace ui::web {
namespace {

bool isCollapsible(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Elements with no contents or end tag, and those that hold no shown text.
bool isVoidElement(std::string_view name) {
  return name == "br" || name == "img" || name == "hr" || name == "input" || name == "meta" || name == "link" ||
         name == "base" || name == "wbr" || name == "col" || name == "area" || name == "source";
}
bool isDocumentElement(std::string_view name) { return name == "html" || name == "head" || name == "body"; }

// Collapses white space across the block's runs: a run of it becomes one
// space where it begins, none at the block's start or end. Runs left empty go.
void collapseWhiteSpace(Block& block) {
  bool atStart = true;
  bool afterSpace = false;
  for (TextRun& run : block.runs) {
    std::string out;
    out.reserve(run.text.size());
    for (char c : run.text) {
      if (!isCollapsible(c)) {
        out += c;
        atStart = afterSpace = false;
      } else if (!atStart && !afterSpace) {
        out += ' ';
        afterSpace = true;
      }
    }
    run.text = std::move(out);
  }
  std::erase_if(block.runs, [](const TextRun& run) { return run.text.empty(); });
  if (afterSpace && !block.runs.empty()) {
    block.runs.back().text.pop_back();
    if (block.runs.back().text.empty()) block.runs.pop_back();
  }
}

class TreeBuilder {
 public:
  HtmlDocument build(std::string_view html) {
    tokenizeHtml(html, [this](HtmlToken& token) { take(token); });
    closeBlock();
    return std::move(document_);
  }

 private:
  struct OpenInline {
    std::string name;
    std::size_t element = 0;  // index into the document's inlines
  };

  void take(HtmlToken& token) {
    // The text of a raw text element is its content, never shown.
    const std::string rawElement = std::exchange(rawElement_, {});
    switch (token.kind) {
      case HtmlToken::Kind::text:
        if (rawElement.empty()) text(token.text);
        else rawText(rawElement, token.text);
        break;
      case HtmlToken::Kind::startTag: startTag(token); break;
      case HtmlToken::Kind::endTag: endTag(token.name); break;
    }
  }

  void rawText(const std::string& element, std::string& text) {
    if (element == "style") document_.styleSheet += text + "\n";
    if (element == "title") document_.title = std::move(text);
  }

  // Counts an element made; false once the document has made as many as it may.
  bool mayMakeElement() {
    if (elements_ == HtmlDocument::kMaxElements) return false;
    ++elements_;
    return true;
  }

  void startTag(HtmlToken& token) {
    const std::string& name = token.name;
    if (name == "style" || name == "title" || name == "script" || name == "textarea") {
      if (!token.selfClosing) rawElement_ = name;
      return;
    }
    if (isDocumentElement(name) || isVoidElement(name)) return;
    if (name == "p") {
      if (!mayMakeElement()) return;
      closeBlock();
      open_ = Block{"p", {}};
      return;
    }
    if (token.selfClosing || !mayMakeElement()) return;
    // Past the deepest nesting the deepest open element closes: the new one
    // lies beside it.
    if (openInlines_.size() >= HtmlDocument::kMaxDepth) popInline();
    InlineElement element;
    element.name = name;
    element.parent = openInlines_.empty() ? InlineElement::kNone : openInlines_.back().element;
    if (name == "a") {
      element.href = token.attribute("href");
      element.link = document_.inlines.size();
    } else if (element.parent != InlineElement::kNone) {
      element.link = document_.inlines[element.parent].link;
    }
    openInlines_.push_back({name, document_.inlines.size()});
    ++openCount_[name];
    document_.inlines.push_back(std::move(element));
  }

  void endTag(const std::string& name) {
    if (name == "p") {
      if (!open_ || open_->element != "p") {
        if (!mayMakeElement()) return;
        closeBlock();
        open_ = Block{"p", {}};
      }
      closeBlock();
      return;
    }
    // Only an element that is open is looked for, so that end tags of
    // elements never opened cost nothing however deep the nesting.
    const auto count = openCount_.find(name);
    if (count == openCount_.end() || count->second == 0) return;
    while (openInlines_.back().name != name) popInline();
    popInline();
  }

  void popInline() {
    --openCount_[openInlines_.back().name];
    openInlines_.pop_back();
  }

  void text(std::string& text) {
    if (!open_) {
      const bool blank = std::all_of(text.begin(), text.end(), isCollapsible);
      if (blank) return;
      open_ = Block{"", {}};
    }
    const std::size_t element = openInlines_.empty() ? InlineElement::kNone : openInlines_.back().element;
    open_->runs.push_back({std::move(text), element});
  }

  void closeBlock() {
    if (!open_) return;
    collapseWhiteSpace(*open_);
    if (open_->element == "p" || !open_->runs.empty()) document_.blocks.push_back(std::move(*open_));
    open_.reset();
  }

  HtmlDocument document_;
  std::optional<Block> open_;
  std::vector<OpenInline> openInlines_;
  std::unordered_map<std::string, std::size_t> openCount_;
  std::string rawElement_;  // the raw text element whose content comes next
  std::size_t elements_ = 0;
};

}  // namespace

std::string Block::text() const {
  std::string out;
  for (const TextRun& run : runs) out += run.text;
  return out;
}

std::vector<std::string> HtmlDocument::elementsAround(const TextRun& run) const {
  std::vector<std::string> names;
  for (std::size_t at = run.element; at != InlineElement::kNone; at = inlines[at].parent) names.push_back(inlines[at].name);
  std::reverse(names.begin(), names.end());
  return names;
}

const std::string& HtmlDocument::hrefAround(const TextRun& run) const {
  static const std::string none;
  if (run.element == InlineElement::kNone) return none;
  const std::size_t link = inlines[run.element].link;
  return link == InlineElement::kNone ? none : inlines[link].href;
}

HtmlDocument parseHtml(std::string_view html) { return TreeBuilder().build(html); }

}  // namespace ui::web
