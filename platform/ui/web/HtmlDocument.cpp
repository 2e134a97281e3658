#include "platform/ui/web/HtmlDocument.h"

#include <algorithm>
#include <optional>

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
  HtmlDocument build(const std::vector<HtmlToken>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const HtmlToken& token = tokens[i];
      switch (token.kind) {
        case HtmlToken::Kind::text: text(token.text); break;
        case HtmlToken::Kind::startTag: i += startTag(token, i + 1 < tokens.size() ? &tokens[i + 1] : nullptr); break;
        case HtmlToken::Kind::endTag: endTag(token.name); break;
      }
    }
    closeBlock();
    return std::move(document_);
  }

 private:
  struct OpenInline {
    std::string element;
    std::string href;
  };

  // Returns how many following tokens it used (the text of a raw text element).
  std::size_t startTag(const HtmlToken& token, const HtmlToken* next) {
    const std::string& name = token.name;
    const bool nextIsText = next && next->kind == HtmlToken::Kind::text;
    if (name == "style" || name == "title" || name == "script" || name == "textarea") {
      if (!nextIsText || token.selfClosing) return 0;
      if (name == "style") document_.styleSheet += next->text + "\n";
      if (name == "title") document_.title = next->text;
      return 1;
    }
    if (isDocumentElement(name) || isVoidElement(name)) return 0;
    if (name == "p") {
      closeBlock();
      open_ = Block{"p", {}};
      return 0;
    }
    if (token.selfClosing) return 0;
    OpenInline element{name, name == "a" ? token.attribute("href") : std::string()};
    inlines_.push_back(std::move(element));
    return 0;
  }

  void endTag(const std::string& name) {
    if (name == "p") {
      if (!open_ || open_->element != "p") {
        closeBlock();
        open_ = Block{"p", {}};
      }
      closeBlock();
      return;
    }
    const auto it = std::find_if(inlines_.rbegin(), inlines_.rend(), [&](const OpenInline& e) { return e.element == name; });
    if (it != inlines_.rend()) inlines_.erase(std::prev(it.base()), inlines_.end());
  }

  void text(const std::string& text) {
    if (!open_) {
      const bool blank = std::all_of(text.begin(), text.end(), isCollapsible);
      if (blank) return;
      open_ = Block{"", {}};
    }
    TextRun run;
    run.text = text;
    for (const OpenInline& element : inlines_) {
      run.elements.push_back(element.element);
      if (element.element == "a") run.href = element.href;
    }
    open_->runs.push_back(std::move(run));
  }

  void closeBlock() {
    if (!open_) return;
    collapseWhiteSpace(*open_);
    if (open_->element == "p" || !open_->runs.empty()) document_.blocks.push_back(std::move(*open_));
    open_.reset();
  }

  HtmlDocument document_;
  std::optional<Block> open_;
  std::vector<OpenInline> inlines_;
};

}  // namespace

std::string Block::text() const {
  std::string out;
  for (const TextRun& run : runs) out += run.text;
  return out;
}

HtmlDocument parseHtml(std::string_view html) { return TreeBuilder().build(tokenizeHtml(html)); }

}  // namespace ui::web
