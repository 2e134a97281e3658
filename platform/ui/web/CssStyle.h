#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"

namespace ui::web {

struct CssDeclaration {
  std::string property;  // lower case
  std::string value;     // trimmed, without "!important"
};

// A rule of a style sheet. Only type selectors ("p") and "*" are kept: the
// pages we show need no more, and a rule whose selectors are all of other
// kinds matches nothing.
struct CssRule {
  std::vector<std::string> selectors;
  std::vector<CssDeclaration> declarations;
};

// Reads a style sheet as browsers do where it matters for us: comments and
// at-rules are skipped, a rule without its closing brace ends with the
// sheet, a declaration without a colon is dropped. Never fails.
std::vector<CssRule> parseStyleSheet(std::string_view css);

struct Edges {
  double top = 0, right = 0, bottom = 0, left = 0;
  friend bool operator==(const Edges&, const Edges&) = default;
};

// The computed values of the properties the web view lays out with. Lengths
// are CSS pixels (= points). Values a declaration cannot give (a negative
// padding, a font size of 0, an unknown unit) leave the property as it was.
struct ComputedStyle {
  // Inherited.
  std::string fontFamily;
  double fontSize = 16;
  bool bold = false;
  graphics::Color color = graphics::Color::black();
  std::optional<double> lineHeight;  // none: the font's own
  bool underline = false;
  // Not inherited.
  Edges margin;
  Edges padding;
  std::optional<double> height;       // content height; none: auto
  std::optional<double> columnWidth;  // none: no columns
  std::optional<double> columnGap;    // none: normal, 1em
  friend bool operator==(const ComputedStyle&, const ComputedStyle&) = default;
};

// The style of `element` inside a parent of style `parent`: inherited values
// from the parent, then the browser's defaults for the element (body margin
// 8px; p margins 1em above and below; a in blue, underlined; b and strong
// bold), then the rules that match, in order ("*" before type selectors).
// An empty element names an anonymous box, which only inherits.
ComputedStyle computeStyle(std::string_view element, const ComputedStyle& parent, const std::vector<CssRule>& rules);

// The style at the root of a document: the browser's initial values.
ComputedStyle initialStyle();

// The styles of a document's elements, each computed once and shared. An
// element's style depends only on the rules for its name and on its
// parent's style, so the elements of one name inside equal parents share one
// style, however many they are, and elements with no rules or defaults of
// their own share one cascade whatever their names.
class StyleCascade {
 public:
  explicit StyleCascade(std::vector<CssRule> rules);
  StyleCascade(const StyleCascade&) = delete;
  StyleCascade& operator=(const StyleCascade&) = delete;

  // What computeStyle gives for `element` inside `parent`; it lives as long
  // as the cascade.
  const ComputedStyle& style(std::string_view element, const ComputedStyle& parent);
  // The distinct styles held.
  std::size_t count() const { return styles_.size(); }

 private:
  using Declarations = std::vector<const CssDeclaration*>;
  struct StyleOrder {
    bool operator()(const ComputedStyle& a, const ComputedStyle& b) const;
  };
  std::size_t cascadeOf(std::string_view element);
  const ComputedStyle& intern(ComputedStyle style);

  std::vector<CssRule> rules_;
  std::unordered_map<std::string, Declarations> byType_;  // each type selector's declarations, in order
  Declarations universal_;
  // The declarations that apply to an element, by cascade: 0 for the
  // anonymous box, 1 for elements with nothing of their own.
  std::vector<Declarations> cascades_;
  std::unordered_map<std::string, std::size_t> cascadeOfName_;
  std::map<ComputedStyle, const ComputedStyle*, StyleOrder> interned_;
  std::deque<ComputedStyle> styles_;
  std::map<std::pair<std::size_t, const ComputedStyle*>, const ComputedStyle*> computed_;
};

}  // namespace ui::web
