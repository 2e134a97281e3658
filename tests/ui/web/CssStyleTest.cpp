/*
 * Checks CSS parsing and style computation. parseStyleSheet turns CSS text into rules, and
 * computeStyle applies them to an element name given its parent's computed style. StyleCascade
 * gives the same results but reuses equal ones. The cases cover the reader template's body and
 * paragraph, the defaults for body, p, a and strong, shorthands and units, and declarations that
 * are refused and leave the default in place. They also cover inheritance of font and colour, and
 * how many styles the cascade keeps in very deep nesting.
 */
#include <gtest/gtest.h>

#include "platform/ui/web/CssStyle.h"

using namespace ui::web;

namespace {

// Parses the sheet again on each call and styles one element. The parent defaults to
// initialStyle(), so a body styled here inherits from the root defaults.
ComputedStyle styleOf(const std::string& element, const std::string& css, const ComputedStyle& parent = initialStyle()) {
  return computeStyle(element, parent, parseStyleSheet(css));
}

}  // namespace

TEST(CssStyleTest, TheChapterTemplateSetsBodyAndParagraph) {
  const std::string css =
      "body{margin:0px;padding:0px;font-family:FZLanTingHeiS-R-GB;font-size: 17px;-webkit-column-gap: 0px;"
      "-webkit-column-width:320.000000px;height:390px;}p {line-height:27px;color:#333333;font-weight:bold;}";
  const ComputedStyle body = styleOf("body", css);
  EXPECT_EQ(body.margin, Edges{});
  EXPECT_EQ(body.padding, Edges{});
  EXPECT_EQ(body.fontFamily, "FZLanTingHeiS-R-GB");
  EXPECT_DOUBLE_EQ(body.fontSize, 17);
  EXPECT_EQ(body.columnGap, 0.0);
  EXPECT_EQ(body.columnWidth, 320.0);
  EXPECT_EQ(body.height, 390.0);

  // The paragraph is computed against the body's result. The font family comes down from the body,
  // but the column width does not, so it stays unset.
  const ComputedStyle p = computeStyle("p", body, parseStyleSheet(css));
  EXPECT_EQ(p.lineHeight, 27.0);
  EXPECT_TRUE(p.bold);
  EXPECT_NEAR(p.color.red, 0x33 / 255.0, 1e-9);
  EXPECT_EQ(p.fontFamily, "FZLanTingHeiS-R-GB");                 // inherited
  // Edges read top, right, bottom, left, as the four-value shorthand case below shows. The p
  // default of 1em vertically resolves against the paragraph's own 17px font size.
  EXPECT_EQ(p.margin, (Edges{17, 0, 17, 0}));                      // 1em of its own size
  EXPECT_FALSE(p.columnWidth.has_value());                         // not inherited
}

TEST(CssStyleTest, DefaultsShorthandsUnitsAndRefusedValues) {
  // A 20px parent makes 1em equal 20 points. That is where the p default of {20, 0, 20, 0} and the
  // 0.5em padding of 10 come from.
  const ComputedStyle parent = styleOf("body", "body{font-size:20px}");
  const struct {
    const char* css;
    const char* element;
    Edges margin;
    Edges padding;
  } cases[] = {
      {"", "body", {8, 8, 8, 8}, {}},
      {"", "p", {20, 0, 20, 0}, {}},
      {"p{margin:1px 2px}", "p", {1, 2, 1, 2}, {}},
      {"p{margin:1px 2px 3px}", "p", {1, 2, 3, 2}, {}},
      {"p{margin:1px 2px 3px 4px;padding:0.5em}", "p", {1, 2, 3, 4}, {10, 10, 10, 10}},
      {"p{margin:-5px 0}", "p", {-5, 0, -5, 0}, {}},                 // negative margins are allowed
      {"p{padding:-5px;margin:1px 2px 3px 4px 5px}", "p", {20, 0, 20, 0}, {}},  // refused values
      {"p{margin:10pt}", "p", {20, 0, 20, 0}, {}},                   // unknown unit
      {"p{margin-top:3px;margin-bottom:0}", "p", {3, 0, 0, 0}, {}},
      {"/* p{margin:0} */ P , div { margin : 2px !important }", "p", {2, 2, 2, 2}, {}},
      {"/**/p{margin:3px}", "p", {3, 3, 3, 3}, {}},                  // a selector right after a comment
      {"div, p, a{margin:2px}", "p", {2, 2, 2, 2}, {}},              // a selector between two others
      {"p{margin:1.5.3px}", "p", {20, 0, 20, 0}, {}},                // a malformed number
      {"p.note{margin:0} #x{margin:0} div p{margin:0}", "p", {20, 0, 20, 0}, {}},  // selectors we do not match
      {"*{margin:1px} p{margin-left:4px}", "p", {1, 1, 1, 4}, {}},  // * before type selectors
      {"@media print{p{margin:0}} p{margin:6px", "p", {6, 6, 6, 6}, {}},  // at-rules, unclosed rule
      {"p{margin:1e9px}", "p", {20, 0, 20, 0}, {}},                  // absurd lengths
  };
  // Each case styles its element under the 20px body. A refused declaration leaves the default
  // rather than zeroing it: margin:10pt still gives {20, 0, 20, 0}.
  for (const auto& c : cases) {
    const ComputedStyle style = styleOf(c.element, c.css, parent);
    EXPECT_EQ(style.margin, c.margin) << c.css;
    EXPECT_EQ(style.padding, c.padding) << c.css;
  }
}

TEST(CssStyleTest, FontsColoursLineHeightsAndColumns) {
  const ComputedStyle parent = styleOf("body", "body{font-size:20px}");
  EXPECT_DOUBLE_EQ(styleOf("p", "p{font-size:1.5em}", parent).fontSize, 30);
  EXPECT_DOUBLE_EQ(styleOf("p", "p{font-size:50%}", parent).fontSize, 10);
  // A zero font size is refused, so the inherited 20 stays.
  EXPECT_DOUBLE_EQ(styleOf("p", "p{font-size:0px}", parent).fontSize, 20);
  // A unitless line height multiplies the element's font size: 1.5 × 20 = 30.
  EXPECT_EQ(styleOf("p", "p{line-height:1.5}", parent).lineHeight, 30.0);
  EXPECT_EQ(styleOf("p", "p{line-height:2em}", parent).lineHeight, 40.0);
  // A negative line height is refused and leaves the line height with no value at all.
  EXPECT_FALSE(styleOf("p", "p{line-height:-3px}", parent).lineHeight.has_value());
  // Only the first family in the list is kept, with its quotes removed.
  EXPECT_EQ(styleOf("p", "p{font-family:'Some Font', serif}", parent).fontFamily, "Some Font");
  EXPECT_TRUE(styleOf("p", "p{font-weight:700}", parent).bold);
  EXPECT_FALSE(styleOf("b", "b{font-weight:normal}", parent).bold);
  EXPECT_TRUE(styleOf("strong", "", parent).bold);
  // With an empty sheet a link still gets an underline and a blue component of 0xee/255, and
  // strong is bold, all from the built-in defaults.
  const ComputedStyle link = styleOf("a", "", parent);
  EXPECT_TRUE(link.underline);
  EXPECT_DOUBLE_EQ(link.color.blue, 0xee / 255.0);
  const struct {
    const char* css;
    double red, green, blue;
  } colours[] = {
      {"p{color:#0f0}", 0, 1, 0},
      {"p{color:#f00}", 1, 0, 0},
      {"p{color:#ABcdEF}", 0xab / 255.0, 0xcd / 255.0, 0xef / 255.0},
      {"p{color:#12345}", 0, 0, 0},  // refused: black stays
      {"p{color:#zzz}", 0, 0, 0},
      {"p{color:#12G}", 0, 0, 0},
      {"p{color:Blue}", 0, 0, 1},
  };
  // Three- and six-digit hex and names in any case are accepted. Five digits or a non-hex digit is
  // refused, and the initial black remains.
  for (const auto& c : colours) {
    const graphics::Color colour = styleOf("p", c.css, parent).color;
    EXPECT_DOUBLE_EQ(colour.red, c.red) << c.css;
    EXPECT_DOUBLE_EQ(colour.green, c.green) << c.css;
    EXPECT_DOUBLE_EQ(colour.blue, c.blue) << c.css;
  }
  // A column width of 0 (or negative) gives no columns.
  EXPECT_FALSE(styleOf("body", "body{-webkit-column-width:0px}").columnWidth.has_value());
  EXPECT_FALSE(styleOf("body", "body{column-width:-3px}").columnWidth.has_value());
  // A later declaration in the same rule overrides an earlier one, so auto clears the 320px width.
  EXPECT_FALSE(styleOf("body", "body{column-width:320px;column-width:auto}").columnWidth.has_value());
  EXPECT_FALSE(styleOf("body", "body{height:-1px}").height.has_value());
}

// The cascade gives what computeStyle gives, for names with rules of their
// own, with browser defaults, with neither, and for the anonymous box, and
// shares it: a nesting of thousands of elements holds a handful of styles.
TEST(CssStyleTest, TheCascadeSharesEachDistinctStyle) {
  // The sheet holds a universal rule, a repeated selector, an empty rule and an unknown property.
  // The cascade must agree with computeStyle in each of these cases.
  const std::string css =
      "* {color:#112233} b, b {font-size:1.5em} span {margin:2px} em {} p {line-height:20px} b, * {underline:x}";
  const auto rules = parseStyleSheet(css);
  // The cascade gets its own parsed copy, while rules is kept for computing expected styles
  // directly.
  StyleCascade cascade(parseStyleSheet(css));
  const ComputedStyle& body = cascade.style("body", initialStyle());
  EXPECT_EQ(body, computeStyle("body", initialStyle(), rules));
  const ComputedStyle* parent = &body;
  ComputedStyle expected = body;
  // At each level every name, including an empty one, is checked against computeStyle run on a
  // separately tracked expected parent. The nesting then descends through b and span in turn, and
  // each b multiplies the font size by 1.5.
  for (int depth = 0; depth < 3000; ++depth) {
    for (const char* element : {"b", "span", "a", "unknown", "em", ""}) {
      const ComputedStyle& style = cascade.style(element, *parent);
      // ASSERT stops at the first mismatch, so a failure reports one element and depth instead of
      // thousands.
      ASSERT_EQ(style, computeStyle(element, expected, rules)) << element << " at depth " << depth;
    }
    const char* next = depth % 2 ? "span" : "b";
    expected = computeStyle(next, expected, rules);
    parent = &cascade.style(next, *parent);
  }
  // Font sizes grow by half an em until they reach the largest there is;
  // after that every level is the same.
  EXPECT_LT(cascade.count(), 150u);
}
