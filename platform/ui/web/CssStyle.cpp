/*
 * Parses a small subset of CSS (type selectors and "*" only, at-rules skipped, comments dropped)
 * and computes each element's style from its parent's: inherited values, then browser defaults,
 * universal rules and type rules, later declarations overwriting earlier ones. A value that fails
 * to parse or exceeds a limit is ignored, so the earlier value stays. StyleCascade builds each
 * element's declaration list once and numbers it (0 for anonymous boxes, 1 for universal rules
 * alone). It also interns every ComputedStyle so that equal styles share one address, which lets
 * it cache results by cascade number and parent address.
 */
#include "platform/ui/web/CssStyle.h"

#include <charconv>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/graphics/Font.h"

namespace ui::web {
namespace {

// Lengths beyond this are refused: no page of ours needs them, and they
// would only make absurd scroll sizes.
constexpr double kLargestLength = 1e6;
constexpr double kLargestFontSize = 1000;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Splits on runs of whitespace, so leading, trailing or repeated spaces give no empty parts: "
// 1px  2px " yields two.
std::vector<std::string_view> splitSpaces(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !isSpace(s[i])) ++i;
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  return parts;
}

std::string stripComments(std::string_view css) {
  std::string out;
  std::size_t i = 0;
  while (i < css.size()) {
    const std::size_t open = css.find("/*", i);
    if (open == std::string_view::npos) {
      out.append(css.substr(i));
      break;
    }
    out.append(css.substr(i, open - i));
    const std::size_t close = css.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    out += ' ';
    i = close + 2;
  }
  return out;
}

// The end of the block that opens at `open` (a "{"), past its "}".
std::size_t blockEnd(std::string_view css, std::size_t open) {
  // Counts nesting from the opening brace, so an at-rule's inner blocks are skipped whole; an
  // unbalanced block runs to the end of the text.
  int depth = 0;
  for (std::size_t i = open; i < css.size(); ++i) {
    if (css[i] == '{') ++depth;
    if (css[i] == '}' && --depth == 0) return i + 1;
  }
  return css.size();
}

// Takes only lower-case names of letters, digits and hyphens, or "*"; a selector with a class, id,
// combinator or attribute is dropped.
bool isTypeSelector(std::string_view s) {
  if (s == "*") return true;
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<CssDeclaration> parseDeclarations(std::string_view block) {
  std::vector<CssDeclaration> declarations;
  std::size_t i = 0;
  // Running to i == size reads a last declaration that has no semicolon; a trailing semicolon only
  // adds an empty part, which has no colon and is skipped.
  while (i <= block.size()) {
    std::size_t end = block.find(';', i);
    if (end == std::string_view::npos) end = block.size();
    const std::string_view part = block.substr(i, end - i);
    i = end + 1;
    const std::size_t colon = part.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = lowered(trim(part.substr(0, colon)));
    std::string_view value = trim(part.substr(colon + 1));
    const std::size_t bang = value.find('!');
    // Everything from "!" on is dropped, so "!important" adds no weight.
    if (bang != std::string_view::npos) value = trim(value.substr(0, bang));
    if (!property.empty() && !value.empty()) declarations.push_back({property, std::string(value)});
  }
  return declarations;
}

// --- Values ---

std::optional<double> number(std::string_view text) {
  // from_chars takes no leading plus, so one is removed; the whole text must be read and the value
  // finite, which refuses "12px", "inf" and "nan".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

struct Dimension {
  double value = 0;
  std::string unit;  // lower case; empty for a bare number
};

// Trailing letters and "%" form the unit and the rest must be a number: "1.5EM" gives 1.5 and
// "em", while "px" alone fails because its number part is empty.
std::optional<Dimension> dimension(std::string_view text) {
  std::size_t split = text.size();
  while (split > 0 && ((text[split - 1] >= 'a' && text[split - 1] <= 'z') || (text[split - 1] >= 'A' && text[split - 1] <= 'Z') ||
                       text[split - 1] == '%')) {
    --split;
  }
  const auto value = number(text.substr(0, split));
  if (!value) return std::nullopt;
  return Dimension{*value, lowered(text.substr(split))};
}

// A length in px or em (of `em`); a bare 0 too.
std::optional<double> length(std::string_view text, double em) {
  const auto d = dimension(text);
  if (!d) return std::nullopt;
  double px;
  if (d->unit == "px") px = d->value;
  else if (d->unit == "em") px = d->value * em;
  else if (d->unit.empty() && d->value == 0) px = 0;
  else return std::nullopt;
  if (std::abs(px) > kLargestLength) return std::nullopt;
  return px;
}

std::optional<double> nonNegativeLength(std::string_view text, double em) {
  const auto px = length(text, em);
  return px && *px >= 0 ? px : std::nullopt;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Three hex digits are each scaled by 17, so "#f00" gives red 255/255 = 1; hex digits and names
// may be in either case, and other forms such as rgb() are refused.
std::optional<graphics::Color> color(std::string_view text) {
  if (!text.empty() && text.front() == '#') {
    const std::string_view hex = text.substr(1);
    std::vector<int> digits;
    for (char c : hex) {
      if (hexDigit(c) < 0) return std::nullopt;
      digits.push_back(hexDigit(c));
    }
    if (digits.size() == 3) {
      return graphics::Color::rgb(digits[0] * 17 / 255.0, digits[1] * 17 / 255.0, digits[2] * 17 / 255.0);
    }
    if (digits.size() == 6) {
      return graphics::Color::rgb((digits[0] * 16 + digits[1]) / 255.0, (digits[2] * 16 + digits[3]) / 255.0,
                                  (digits[4] * 16 + digits[5]) / 255.0);
    }
    return std::nullopt;
  }
  static const std::map<std::string, graphics::Color> named = {
      {"black", graphics::Color::black()},         {"white", graphics::Color::white()},
      {"gray", graphics::Color::rgb(0.5, 0.5, 0.5)}, {"grey", graphics::Color::rgb(0.5, 0.5, 0.5)},
      {"red", graphics::Color::rgb(1, 0, 0)},       {"green", graphics::Color::rgb(0, 0.5, 0)},
      {"blue", graphics::Color::rgb(0, 0, 1)},      {"transparent", graphics::Color::clear()}};
  const auto it = named.find(lowered(text));
  if (it == named.end()) return std::nullopt;
  return it->second;
}

// The usual one-to-four value shorthand: "1px 2px" gives top and bottom 1 and right and left 2,
// and "1px 2px 3px" makes left copy right. "auto" counts as 0.
std::optional<Edges> edges(std::string_view text, double em, bool allowNegative) {
  const auto parts = splitSpaces(text);
  if (parts.empty() || parts.size() > 4) return std::nullopt;
  std::vector<double> values;
  for (std::string_view part : parts) {
    auto px = lowered(part) == "auto" ? std::optional<double>(0) : length(part, em);
    if (!px || (!allowNegative && *px < 0)) return std::nullopt;
    values.push_back(*px);
  }
  const double top = values[0];
  const double right = values.size() > 1 ? values[1] : top;
  const double bottom = values.size() > 2 ? values[2] : top;
  const double left = values.size() > 3 ? values[3] : right;
  return Edges{top, right, bottom, left};
}

// em and % are relative to the parent's size: "150%" under 16 gives 24. Bare numbers are refused,
// and results must fall in (0, 1000].
std::optional<double> fontSize(std::string_view text, double parentSize) {
  if (lowered(text) == "medium") return 16.0;
  const auto d = dimension(text);
  if (!d) return std::nullopt;
  double px;
  if (d->unit == "px") px = d->value;
  else if (d->unit == "em") px = d->value * parentSize;
  else if (d->unit == "%") px = d->value * parentSize / 100;
  else return std::nullopt;
  if (px <= 0 || px > kLargestFontSize) return std::nullopt;
  return px;
}

// Keeps only the first family and strips matching quotes: "\"Helvetica Neue\", serif" gives
// Helvetica Neue.
std::string fontFamily(std::string_view text) {
  const std::size_t comma = text.find(',');
  std::string_view first = trim(text.substr(0, comma));
  if (first.size() >= 2 && (first.front() == '"' || first.front() == '\'') && first.back() == first.front()) {
    first = first.substr(1, first.size() - 2);
  }
  return std::string(first);
}

// --- Applying declarations ---

using Declarations = std::vector<CssDeclaration>;

// The transparent comparator lets a string_view look up without a copy; the returned lists are
// static, so StyleCascade may keep pointers into them.
const Declarations& browserDefaults(std::string_view element) {
  static const std::map<std::string, Declarations, std::less<>> defaults = {
      {"body", {{"margin", "8px"}}},
      {"p", {{"margin-top", "1em"}, {"margin-bottom", "1em"}}},
      {"a", {{"color", "#0000ee"}, {"text-decoration", "underline"}}},
      {"b", {{"font-weight", "bold"}}},
      {"strong", {{"font-weight", "bold"}}}};
  static const Declarations none;
  const auto it = defaults.find(element);
  return it == defaults.end() ? none : it->second;
}

// An unknown side such as "inline" leaves the edges unchanged.
void applyEdge(Edges& edges, std::string_view side, double value) {
  if (side == "top") edges.top = value;
  else if (side == "right") edges.right = value;
  else if (side == "bottom") edges.bottom = value;
  else if (side == "left") edges.left = value;
}

// Every property but font-size, which is settled first so that em lengths
// can use it.
void apply(ComputedStyle& style, const CssDeclaration& d) {
  // em comes from the font size that cascaded settles first; "font-size" matches no branch here.
  const std::string& p = d.property;
  const std::string_view v = d.value;
  const double em = style.fontSize;
  const std::string keyword = lowered(v);
  if (p == "margin") {
    if (auto e = edges(v, em, true)) style.margin = *e;
  } else if (p == "padding") {
    if (auto e = edges(v, em, false)) style.padding = *e;
  } else if (p.starts_with("margin-")) {
    // Unlike padding-*, margin-* accepts negative lengths, and "auto" counts as 0.
    if (auto px = keyword == "auto" ? std::optional<double>(0) : length(v, em)) applyEdge(style.margin, p.substr(7), *px);
  } else if (p.starts_with("padding-")) {
    if (auto px = nonNegativeLength(v, em)) applyEdge(style.padding, p.substr(8), *px);
  } else if (p == "font-family") {
    if (auto family = fontFamily(v); !family.empty()) style.fontFamily = family;
  } else if (p == "font-weight") {
    // Numeric weights from 1 to 1000 are bold from 600; "bolder" and "lighter" act as bold and
    // normal outright.
    if (keyword == "bold" || keyword == "bolder") style.bold = true;
    else if (keyword == "normal" || keyword == "lighter") style.bold = false;
    else if (auto n = number(v); n && *n >= 1 && *n <= 1000) style.bold = *n >= 600;
  } else if (p == "color") {
    if (auto c = color(v)) style.color = *c;
  } else if (p == "text-decoration") {
    if (keyword == "underline") style.underline = true;
    else if (keyword == "none") style.underline = false;
  } else if (p == "line-height") {
    // Unitless and em values both scale the font size, so "1.5" at 16 gives 24 px; a result at or
    // below zero, or any other unit, leaves px at -1 and the value unchanged.
    if (keyword == "normal") {
      style.lineHeight.reset();
    } else if (auto dim = dimension(v)) {
      double px = -1;
      if (dim->unit == "px") px = dim->value;
      else if (dim->unit == "em" || dim->unit.empty()) px = dim->value * em;
      else if (dim->unit == "%") px = dim->value * em / 100;
      if (px > 0 && px <= kLargestLength) style.lineHeight = px;
    }
  } else if (p == "height") {
    if (keyword == "auto") style.height.reset();
    else if (auto px = nonNegativeLength(v, em)) style.height = *px;
  } else if (p == "column-width" || p == "-webkit-column-width") {
    // A column width of 0 would make columns of nothing: no columns at all.
    if (keyword == "auto") style.columnWidth.reset();
    else if (auto px = nonNegativeLength(v, em)) style.columnWidth = *px > 0 ? std::optional(*px) : std::nullopt;
  } else if (p == "column-gap" || p == "-webkit-column-gap") {
    if (keyword == "normal") style.columnGap.reset();
    else if (auto px = nonNegativeLength(v, em)) style.columnGap = *px;
  }
}

// Selectors are stored in lower case, so the element name must be lower case to match.
bool matches(const CssRule& rule, std::string_view element, bool universal) {
  for (const std::string& selector : rule.selectors) {
    if (universal ? selector == "*" : selector == element) return true;
  }
  return false;
}

}  // namespace

std::vector<CssRule> parseStyleSheet(std::string_view input) {
  const std::string css = stripComments(input);
  std::vector<CssRule> rules;
  std::size_t i = 0;
  while (i < css.size()) {
    const std::size_t open = css.find('{', i);
    if (open == std::string::npos) break;
    const std::string_view prelude = trim(std::string_view(css).substr(i, open - i));
    const std::size_t end = blockEnd(css, open);
    i = end;
    if (prelude.empty() || prelude.front() == '@') continue;
    // For a closed block, close is its "}"; for an unclosed one the text runs to the end. Example:
    // in "p{a:b}", open is 1, end 6, close 5, and the declarations read "a:b".
    const std::size_t close = end > open + 1 && css[end - 1] == '}' ? end - 1 : end;
    CssRule rule;
    std::size_t s = 0;
    // "h1, P.x, em" keeps "h1" and "em"; a rule with no usable selector is discarded.
    while (s <= prelude.size()) {
      std::size_t comma = prelude.find(',', s);
      if (comma == std::string_view::npos) comma = prelude.size();
      const std::string selector = lowered(trim(prelude.substr(s, comma - s)));
      if (isTypeSelector(selector)) rule.selectors.push_back(selector);
      s = comma + 1;
    }
    rule.declarations = parseDeclarations(std::string_view(css).substr(open + 1, close - open - 1));
    if (!rule.selectors.empty()) rules.push_back(std::move(rule));
  }
  return rules;
}

ComputedStyle initialStyle() {
  ComputedStyle style;
  style.fontFamily = graphics::Font::kSystemFamily;
  return style;
}

namespace {

// Only inherited properties are copied; margin, padding, height and the column values start again
// from ComputedStyle's defaults.
ComputedStyle inherited(const ComputedStyle& parent) {
  ComputedStyle style;
  style.fontFamily = parent.fontFamily;
  style.fontSize = parent.fontSize;
  style.bold = parent.bold;
  style.color = parent.color;
  style.lineHeight = parent.lineHeight;
  style.underline = parent.underline;
  return style;
}

// The inherited values, then the cascade's declarations: font-size first,
// so that em lengths can use it.
ComputedStyle cascaded(const ComputedStyle& parent, const std::vector<const CssDeclaration*>& cascade) {
  // Two passes make the order inside a block irrelevant for em: "margin:1em; font-size:2em" under
  // 16 gives a font of 32 and a margin of 32.
  ComputedStyle style = inherited(parent);
  for (const CssDeclaration* d : cascade) {
    if (d->property != "font-size") continue;
    if (auto size = fontSize(d->value, parent.fontSize)) style.fontSize = *size;
  }
  for (const CssDeclaration* d : cascade) apply(style, *d);
  return style;
}

// Every field takes part, and interned_ relies on this order: a field missing here would make
// styles that differ only in it count as one.
auto orderKey(const ComputedStyle& s) {
  return std::tie(s.fontFamily, s.fontSize, s.bold, s.color.red, s.color.green, s.color.blue, s.color.alpha,
                  s.lineHeight, s.underline, s.margin.top, s.margin.right, s.margin.bottom, s.margin.left,
                  s.padding.top, s.padding.right, s.padding.bottom, s.padding.left, s.height, s.columnWidth,
                  s.columnGap);
}

}  // namespace

// The declarations are gathered afresh on each call; their pointers refer to the rules and the
// static defaults and are used only before it returns.
ComputedStyle computeStyle(std::string_view element, const ComputedStyle& parent, const std::vector<CssRule>& rules) {
  // An anonymous box has no element: it only inherits.
  if (element.empty()) return inherited(parent);
  std::vector<const CssDeclaration*> cascade;
  for (const CssDeclaration& d : browserDefaults(element)) cascade.push_back(&d);
  // The universal pass runs first, so type rules override "*" whatever their place in the sheet.
  for (bool universal : {true, false}) {
    for (const CssRule& rule : rules) {
      if (!matches(rule, element, universal)) continue;
      for (const CssDeclaration& d : rule.declarations) cascade.push_back(&d);
    }
  }
  return cascaded(parent, cascade);
}

bool StyleCascade::StyleOrder::operator()(const ComputedStyle& a, const ComputedStyle& b) const {
  return orderKey(a) < orderKey(b);
}

// The lists point into rules_, which therefore must not change afterwards. Cascade 0 stays empty
// for anonymous boxes, and cascade 1 holds the universal rules alone.
StyleCascade::StyleCascade(std::vector<CssRule> rules) : rules_(std::move(rules)), cascades_(2) {
  for (const CssRule& rule : rules_) {
    for (const std::string& selector : rule.selectors) {
      if (rule.declarations.empty()) continue;
      Declarations& list = selector == "*" ? universal_ : byType_[selector];
      // A rule naming the same selector twice applies once.
      if (!list.empty() && list.back() == &rule.declarations.back()) continue;
      for (const CssDeclaration& d : rule.declarations) list.push_back(&d);
    }
  }
  cascades_[1] = universal_;
}

// Results are kept per name, and elements with neither type rules nor browser defaults share
// cascade 1 and so share cached results; lists are built in computeStyle's order.
std::size_t StyleCascade::cascadeOf(std::string_view element) {
  if (element.empty()) return 0;
  const std::string name(element);
  if (auto found = cascadeOfName_.find(name); found != cascadeOfName_.end()) return found->second;
  const auto own = byType_.find(name);
  const auto& browser = browserDefaults(element);
  std::size_t cascade = 1;
  if (own != byType_.end() || !browser.empty()) {
    Declarations list;
    for (const CssDeclaration& d : browser) list.push_back(&d);
    list.insert(list.end(), universal_.begin(), universal_.end());
    if (own != byType_.end()) list.insert(list.end(), own->second.begin(), own->second.end());
    cascade = cascades_.size();
    cascades_.push_back(std::move(list));
  }
  cascadeOfName_.emplace(name, cascade);
  return cascade;
}

// Returns the stored copy equal to style, so equal styles always yield one address, which style()
// uses as part of its key.
const ComputedStyle& StyleCascade::intern(ComputedStyle style) {
  if (auto found = interned_.find(style); found != interned_.end()) return *found->second;
  const ComputedStyle& kept = styles_.emplace_back(std::move(style));
  interned_.emplace(kept, &kept);
  return kept;
}

const ComputedStyle& StyleCascade::style(std::string_view element, const ComputedStyle& parent) {
  // The parent is interned first, so callers may pass any copy; the result is interned too, so
  // passing it back as a parent for children finds the cache, and a hundred sibling paragraphs are
  // computed once.
  const ComputedStyle* held = &intern(parent);
  const auto key = std::make_pair(cascadeOf(element), held);
  if (auto found = computed_.find(key); found != computed_.end()) return *found->second;
  const ComputedStyle& result = intern(key.first == 0 ? inherited(*held) : cascaded(*held, cascades_[key.first]));
  computed_.emplace(key, &result);
  return result;
}

}  // namespace ui::web
