/*
 * Turns an HTML string into tokens handed to a callback. tokenizeHtml first cleans the input:
 * ill-formed UTF-8 is sanitized, CR and CRLF become "\n", and NUL is replaced. A Tokenizer then
 * walks it from one "<" to the next. Text between tags is decoded and held in pendingText_, and
 * every token passed on flushes that text first, so text and tags reach the callback in document
 * order. After the start tag of a raw text element, its contents up to its own end tag become text
 * without any search for tags.
 */
#include "platform/ui/web/HtmlTokenizer.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Text.h"

namespace ui::web {
namespace {

// Appended where the input holds a NUL byte and where a numeric reference names no character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A character reference to no character gives U+FFFD.
void appendCodePoint(std::string& out, char32_t cp) {
  // Zero, surrogate halves and anything past the Unicode range cannot be encoded as a character,
  // so each of them takes the replacement.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out += kReplacement;
  } else {
    foundation::text::appendUtf8(out, cp);
  }
}

// "&#..." at the start of `text`: the bytes it takes, 0 when it is none.
std::size_t numericReference(std::string_view text, std::string& out) {
  // `text` starts with "&#", so the digits begin at 2, or at 3 after an "x". For "&#x41;z" the
  // digits are "41", the value is 0x41, the ";" is taken and 6 is returned.
  std::size_t i = 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digitsStart = i;
  char32_t value = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    // Clamping to 0x110000 each time a digit pushes past the range keeps the next multiply inside
    // char32_t however many digits follow, and the clamped value still names no character.
    if (value > 0x10FFFF) overflow = true, value = 0x110000;
  }
  // "&#" or "&#x" with no digit after it is no reference, so the caller keeps the "&" as text.
  if (i == digitsStart) return 0;
  // The semicolon is optional: "&#65x" gives "A" and leaves the "x".
  if (i < text.size() && text[i] == ';') ++i;
  appendCodePoint(out, overflow ? 0x110000 : value);
  return i;
}

struct NamedReference {
  std::string_view name;
  std::string_view text;
  bool legacy;  // also without its semicolon
};
// Matched in order by exact prefix after the "&". Only apos needs its ";", so "&ampx" gives "&x"
// while "&aposx" stays as written.
constexpr std::array<NamedReference, 6> kNamed = {{{"amp", "&", true},
                                                  {"lt", "<", true},
                                                  {"gt", ">", true},
                                                  {"quot", "\"", true},
                                                  {"apos", "'", false},
                                                  {"nbsp", "\xC2\xA0", true}}};

std::size_t namedReference(std::string_view text, std::string& out) {
  for (const NamedReference& ref : kNamed) {
    if (text.substr(1, ref.name.size()) != ref.name) continue;
    const std::size_t end = 1 + ref.name.size();
    const bool terminated = end < text.size() && text[end] == ';';
    if (!terminated && !ref.legacy) continue;
    out += ref.text;
    // Returns the bytes consumed from the "&": 5 for "&amp;", or 4 for "&amp" with no semicolon.
    return terminated ? end + 1 : end;
  }
  return 0;
}

// The document as the tokenizer reads it: valid UTF-8, line ends as "\n",
// no NUL characters.
std::string preprocess(std::string_view html) {
  const std::string valid = foundation::text::sanitizeUtf8(html);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    if (c == '\r') {
      out += '\n';
      // A CRLF pair becomes one "\n", not two.
      if (i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
    } else if (c == '\0') {
      out += kReplacement;
    } else {
      out += c;
    }
  }
  return out;
}

// The contents of these elements are not scanned for tags (see rawText).
bool isRawTextElement(std::string_view name) {
  return name == "style" || name == "script" || name == "title" || name == "textarea";
}

// Reads the cleaned document once, from pos_ to its end. in_ views the string built in
// tokenizeHtml and take_ refers to the caller's callback, so both must outlive run().
class Tokenizer {
 public:
  Tokenizer(std::string_view html, const std::function<void(HtmlToken&)>& take) : in_(html), take_(take) {}

  void run() {
    while (pos_ < in_.size()) {
      const std::size_t lt = in_.find('<', pos_);
      if (lt == std::string_view::npos) {
        text(in_.substr(pos_));
        break;
      }
      text(in_.substr(pos_, lt - pos_));
      pos_ = lt;
      markup();
    }
    // Text after the last tag is delivered here. So is text before a tag that the document ends
    // inside.
    flushText();
  }

 private:
  // Text is held until a tag comes, so that neighbouring pieces of it (a "<"
  // that starts no tag, the text around a comment) make one token.
  void text(std::string_view raw, bool decode = true) {
    if (raw.empty()) return;
    // Decoding each piece on its own is enough: a piece ends only at a "<", and no reference
    // contains one.
    pendingText_ += decode ? decodeEntities(raw) : std::string(raw);
  }

  void flushText() {
    if (pendingText_.empty()) return;
    HtmlToken token;
    token.text = std::move(pendingText_);
    // A moved-from string's contents are unspecified, so it is cleared before more text collects.
    pendingText_.clear();
    take_(token);
  }

  void emit(HtmlToken& token) {
    // Flushing first puts the text that comes before a tag ahead of it.
    flushText();
    take_(token);
  }

  // '\0' marks the end of the input. preprocess replaced every NUL, so the value never stands for
  // a real character.
  char at(std::size_t i) const { return i < in_.size() ? in_[i] : '\0'; }

  void skipPast(std::string_view terminator) {
    const std::size_t end = in_.find(terminator, pos_);
    // An unterminated comment or declaration takes the rest of the document.
    pos_ = end == std::string_view::npos ? in_.size() : end + terminator.size();
  }

  // At a "<".
  void markup() {
    const char next = at(pos_ + 1);
    // This is checked before the "<!" case, so a comment ends at "-->" and not at a ">" inside it,
    // as in "<!-- a > b -->".
    if (in_.substr(pos_, 4) == "<!--") {
      pos_ += 4;
      skipPast("-->");
    } else if (next == '!' || next == '?') {
      skipPast(">");
    } else if (next == '/' && isAsciiLetter(at(pos_ + 2))) {
      pos_ += 2;
      tag(HtmlToken::Kind::endTag);
    } else if (next == '/') {
      skipPast(">");  // "</>" and "</ ..." are dropped
    } else if (isAsciiLetter(next)) {
      pos_ += 1;
      tag(HtmlToken::Kind::startTag);
    } else {
      // As in "a < b": the "<" joins the pending text, so the text around it stays one token.
      text("<");
      pos_ += 1;
    }
  }

  std::string name(bool stopAtEquals) {
    std::string out;
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      // "=" stops a name only once a character has been taken, so an attribute that begins with
      // "=" keeps it: `<p =x>` has an attribute named "=x".
      if (isSpace(c) || c == '/' || c == '>' || (stopAtEquals && c == '=' && !out.empty())) break;
      out += lower(c);
      ++pos_;
    }
    return out;
  }

  void skipSpaces() {
    while (pos_ < in_.size() && isSpace(in_[pos_])) ++pos_;
  }

  std::string attributeValue() {
    skipSpaces();
    const char quote = at(pos_);
    std::size_t end;
    // A quoted value runs to the same quote or to the end of the document. An unquoted value runs
    // to a space or ">", so a "/" is part of it.
    if (quote == '"' || quote == '\'') {
      ++pos_;
      end = in_.find(quote, pos_);
      if (end == std::string_view::npos) end = in_.size();
      std::string value = decodeEntities(in_.substr(pos_, end - pos_));
      // With no closing quote, end is in_.size(), and end + 1 would pass it.
      pos_ = std::min(in_.size(), end + 1);
      return value;
    }
    end = pos_;
    while (end < in_.size() && !isSpace(in_[end]) && in_[end] != '>') ++end;
    std::string value = decodeEntities(in_.substr(pos_, end - pos_));
    pos_ = end;
    return value;
  }

  // After "<" or "</": the tag's name, its attributes, up to ">". A tag the
  // document ends inside is dropped.
  void tag(HtmlToken::Kind kind) {
    HtmlToken token;
    token.kind = kind;
    token.name = name(false);
    while (true) {
      skipSpaces();
      // The input ended inside the tag, so the tag is dropped and no token is made.
      if (pos_ >= in_.size()) return;
      const char c = in_[pos_];
      if (c == '>') {
        ++pos_;
        break;
      }
      if (c == '/') {
        ++pos_;
        // Only a "/" right before ">" marks the tag self-closing; a lone "/" between attributes is
        // skipped.
        if (at(pos_) == '>') token.selfClosing = true;
        continue;
      }
      std::string attributeName = name(true);  // never empty: at least the "=" it starts with
      skipSpaces();
      std::string value;
      if (at(pos_) == '=') {
        ++pos_;
        value = attributeValue();
      }
      // The attributes of end tags are read past but not kept.
      if (kind == HtmlToken::Kind::startTag) token.attributes.emplace_back(std::move(attributeName), std::move(value));
    }
    const bool raw = kind == HtmlToken::Kind::startTag && !token.selfClosing && isRawTextElement(token.name);
    // The name is copied before emit because the callback may move the token's contents out, as
    // the vector form of tokenizeHtml does.
    const std::string rawName = token.name;
    emit(token);
    if (raw) rawText(rawName);
  }

  // The contents of a raw text element, up to its own end tag.
  void rawText(const std::string& element) {
    // Looks for "</" and the element's name, in any case, followed by a space, "/" or ">". In
    // "a</styles></style>" the first candidate fails on the extra "s" and the search resumes past
    // it. With no match, the rest of the document is the contents and no end tag follows.
    std::size_t search = pos_;
    std::size_t end = in_.size();
    while (true) {
      const std::size_t lt = in_.find("</", search);
      if (lt == std::string_view::npos) break;
      std::size_t i = lt + 2;
      std::size_t k = 0;
      while (k < element.size() && lower(at(i + k)) == element[k]) ++k;
      const char after = at(i + k);
      if (k == element.size() && (isSpace(after) || after == '/' || after == '>')) {
        end = lt;
        break;
      }
      search = lt + 2;
    }
    // Style and script contents stay as written; title and textarea contents have their references
    // decoded.
    const bool decode = element == "title" || element == "textarea";
    text(in_.substr(pos_, end - pos_), decode);
    pos_ = end;
    if (pos_ < in_.size()) {
      // Steps past "</" so that tag() reads the end tag's name. That end tag is dropped if the
      // document ends before its ">".
      pos_ += 2;
      tag(HtmlToken::Kind::endTag);
    }
  }

  std::string_view in_;
  const std::function<void(HtmlToken&)>& take_;
  std::size_t pos_ = 0;
  std::string pendingText_;
};

}  // namespace

// An absent attribute and one with an empty value both give an empty string.
std::string HtmlToken::attribute(std::string_view wanted) const {
  for (const auto& [key, value] : attributes) {
    if (key == wanted) return value;
  }
  return {};
}

std::string decodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    const std::string_view rest = text.substr(amp);
    // "&#" takes the numeric path; anything else is tried against the named table.
    const std::size_t taken = rest.size() > 1 && rest[1] == '#' ? numericReference(rest, out) : namedReference(rest, out);
    if (taken == 0) {
      // This is not a reference: the "&" stays and scanning resumes just after it, so "a && b"
      // passes through unchanged.
      out += '&';
      i = amp + 1;
    } else {
      i = amp + taken;
    }
  }
  return out;
}

void tokenizeHtml(std::string_view html, const std::function<void(HtmlToken&)>& take) {
  // `clean` must outlive the Tokenizer, because in_ only views it.
  const std::string clean = preprocess(html);
  Tokenizer(clean, take).run();
}

std::vector<HtmlToken> tokenizeHtml(std::string_view html) {
  std::vector<HtmlToken> tokens;
  tokenizeHtml(html, [&](HtmlToken& token) { tokens.push_back(std::move(token)); });
  return tokens;
}

}  // namespace ui::web
