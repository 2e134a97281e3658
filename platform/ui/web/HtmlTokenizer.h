#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui::web {

// One piece of an HTML document: text (entities decoded), a start tag with
// its attributes, or an end tag. Tag and attribute names are lower case.
struct HtmlToken {
  enum class Kind { text, startTag, endTag };
  Kind kind = Kind::text;
  std::string name;  // tags only
  std::string text;  // text only
  std::vector<std::pair<std::string, std::string>> attributes;
  bool selfClosing = false;

  // The value of the first attribute called `name`, or empty.
  std::string attribute(std::string_view name) const;
};

// Cuts a document into tokens the way browsers read the parts that matter
// here: comments, doctypes and processing instructions are dropped; a "<"
// that starts no tag is text; the contents of style, script, title and
// textarea elements are raw text up to their end tag; ill-formed UTF-8 is
// replaced. Never fails: any input gives some tokens.
std::vector<HtmlToken> tokenizeHtml(std::string_view html);
// The same tokens handed over one by one as they are read, so that a reader
// of the document need not hold them all.
void tokenizeHtml(std::string_view html, const std::function<void(HtmlToken&)>& take);

// Text with its character references decoded: the named ones a page of ours
// uses (amp, lt, gt, quot, apos, nbsp), decimal and hexadecimal ones; an
// unknown or unterminated reference stays as written, and a number that
// names no character (0, a surrogate, past U+10FFFF) becomes U+FFFD.
std::string decodeEntities(std::string_view text);

}  // namespace ui::web
