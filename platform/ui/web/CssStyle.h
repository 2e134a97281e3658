#pragma once
#include <optional>
#include <string>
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
};

// The style of `element` inside a parent of style `parent`: inherited values
// from the parent, then the browser's defaults for the element (body margin
// 8px; p margins 1em above and below; a in blue, underlined; b and strong
// bold), then the rules that match, in order ("*" before type selectors).
// An empty element names an anonymous box, which only inherits.
ComputedStyle computeStyle(std::string_view element, const ComputedStyle& parent, const std::vector<CssRule>& rules);

// The style at the root of a document: the browser's initial values.
ComputedStyle initialStyle();

}  // namespace ui::web
