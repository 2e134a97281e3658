/*
 * Lays out small HTML documents with DocumentLayout and checks the rectangles of the line boxes,
 * the scroll extent, and the text and links found at given positions. Helpers wrap CSS and body
 * text in a whole page, and columns() builds the reader's template with a chosen column width,
 * height and gap. The cases cover vertical flow with collapsing margins, columns that continue to
 * the right once a column's height is filled, and views of no width. They also cover inline
 * elements with their own font size and very long paragraphs that must keep every character inside
 * their columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/ui/web/DocumentLayout.h"

using namespace ui::web;
using graphics::Rect;
using graphics::Size;

namespace {

// Concatenates piece the given number of times; zero or fewer gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// "永" is a 20-point square at font size 20: ten fill a 200-point column.
std::string tenChars(int lines) { return repeat("永", 10 * lines); }

// Puts the CSS in a style element in the head and the text in body, so parseHtml reads both as
// parts of one page.
DocumentLayout laidOut(const std::string& css, const std::string& body, Size viewport) {
  return DocumentLayout(parseHtml("<html><head><style>" + css + "</style></head><body>" + body + "</body></html>"),
                        viewport);
}

// Keeps only each box's rectangle, in the order lines() gives, so cases compare geometry alone.
std::vector<Rect> boxes(const DocumentLayout& layout) {
  std::vector<Rect> out;
  for (const LineBox& box : layout.lines()) out.push_back(box.rect);
  return out;
}

// Flow without columns: no body margin, 20px text and 30-point paragraph lines, while p keeps its
// default 20-point vertical margins.
const std::string kFlow = "body{margin:0;font-family:FZLanTingHeiS-R-GB;font-size:20px}p{line-height:30px}";
// The reader's template, 200 points wide and 100 high.
std::string columns(const std::string& width = "200.000000px", const std::string& height = "100px",
                    const std::string& gap = "0px") {
  // Width, height and gap are spliced in as CSS text, so callers pass them with units, e.g.
  // "200px".
  return "body{margin:0px;padding:0px;font-family:FZLanTingHeiS-R-GB;font-size: 20px;-webkit-column-gap: " + gap +
         ";-webkit-column-width:" + width + ";height:" + height + ";}p {line-height:30px;}";
}

}  // namespace

TEST(DocumentLayoutTest, BlocksStackWithCollapsingMargins) {
  // Text outside p has no line-height of its own, so its boxes use the font's natural line height,
  // which is read here rather than written as a number.
  const double natural = graphics::Font("FZLanTingHeiS-R-GB", 20).lineHeight();
  const struct {
    const char* name;
    std::string css;
    std::string body;
    std::vector<Rect> lines;
    double scrollHeight;
  } cases[] = {
      {"siblings' margins collapse", kFlow, "<p>永</p><p>永</p>", {{0, 20, 20, 30}, {0, 70, 20, 30}}, 300},
      {"the body's margin collapses with the first child's",
       "body{font-size:20px;font-family:FZLanTingHeiS-R-GB}p{line-height:30px}", "<p>永</p>",
       {{8, 20, 20, 30}},
       300},
      {"the larger of the body's margin and the first child's is kept",
       "body{margin:30px;font-size:20px;font-family:FZLanTingHeiS-R-GB}p{line-height:30px}", "<p>永</p>",
       {{30, 30, 20, 30}},
       300},
      {"padding keeps the body's margin apart",
       "body{padding:2px;font-size:20px;font-family:FZLanTingHeiS-R-GB}p{line-height:30px}", "<p>永</p>",
       {{10, 30, 20, 30}},
       300},
      {"text outside p: the body's style, the font's line height", kFlow, "永", {{0, 0, 20, natural}}, 300},
      {"a stray </p> between texts is an empty paragraph of 1em margins", kFlow, "永</p>永",
       {{0, 0, 20, natural}, {0, natural + 20, 20, natural}},
       300},
      {"empty paragraphs collapse into their neighbours' margins", kFlow, "<p>永</p></p></p><p>永</p>",
       {{0, 20, 20, 30}, {0, 70, 20, 30}},
       300},
      {"the margins of an empty first paragraph collapse through it", kFlow + "p{margin:10px 0 40px}",
       "</p><p>永</p>", {{0, 40, 20, 30}}, 300},
      {"a padded empty paragraph stops the collapse", kFlow + "p{padding-top:4px}", "<p>永</p></p><p>永</p>",
       {{0, 24, 20, 30}, {0, 24 + 30 + 20 + 4 + 20 + 4, 20, 30}},
       300},
      {"long text wraps into lines", kFlow, "<p>" + tenChars(2) + "永</p>",
       {{0, 20, 200, 30}, {0, 50, 200, 30}, {0, 80, 20, 30}},
       300},
      {"a negative margin takes from the positive one it meets", kFlow + "p{margin:20px 0 -5px}",
       "<p>永</p><p>永</p>", {{0, 20, 20, 30}, {0, 65, 20, 30}}, 300},
      {"the body's side margins and padding narrow its lines",
       "body{margin:0 5px 0 10px;padding:0 5px;font-size:20px;font-family:FZLanTingHeiS-R-GB}p{line-height:30px}",
       "<p>" + tenChars(1) + "</p>", {{15, 20, 160, 30}, {15, 50, 40, 30}}, 300},
      {"a paragraph's side margins narrow its lines", kFlow + "p{margin:20px 10px}", "<p>" + tenChars(1) + "</p>",
       {{10, 20, 180, 30}, {10, 50, 20, 30}}, 300},
      {"a paragraph's left padding insets its lines", kFlow + "p{padding-left:10px}", "<p>" + tenChars(1) + "</p>",
       {{10, 20, 180, 30}, {10, 50, 20, 30}}, 300},
      {"an inline element in a look of its own", kFlow + "b{font-size:40px}", "<p>永<b>永</b></p>",
       {{0, 20, 60, 30}}, 300},
      {"neighbouring inline elements in one look", kFlow + "b{font-size:40px}", "<p><b>永</b><b>永</b>永</p>",
       {{0, 20, 100, 30}}, 300},
      {"a long document scrolls down", kFlow, "<p>" + tenChars(10) + "</p>",
       {{0, 20, 200, 30}, {0, 50, 200, 30}, {0, 80, 200, 30}, {0, 110, 200, 30}, {0, 140, 200, 30},
        {0, 170, 200, 30}, {0, 200, 200, 30}, {0, 230, 200, 30}, {0, 260, 200, 30}, {0, 290, 200, 30}},
       340},
  };
  // Every case uses a 200 by 300 view, and rectangles are {x, y, width, height}. For siblings, the
  // first p's top margin puts its line at y 20, and that line ends at 50. The 20-point margins
  // between the two paragraphs collapse to one, so the second line starts at 70. Short documents
  // scroll the view's own 300, and ten lines give 20 + 300 + 20 = 340.
  for (const auto& c : cases) {
    const DocumentLayout layout = laidOut(c.css, c.body, {200, 300});
    EXPECT_EQ(boxes(layout), c.lines) << c.name;
    EXPECT_DOUBLE_EQ(layout.scrollHeight(), c.scrollHeight) << c.name;
    EXPECT_DOUBLE_EQ(layout.scrollWidth(), 200) << c.name;
  }
}

TEST(DocumentLayoutTest, ColumnsContinueRightwards) {
  const struct {
    const char* name;
    std::string css;
    std::string body;
    Size viewport;
    std::vector<Rect> lines;
    double scrollWidth;
  } cases[] = {
      {"lines fill a column, then the next", columns(), "<p>" + tenChars(5) + "</p>", {200, 100},
       {{0, 20, 200, 30}, {0, 50, 200, 30}, {200, 0, 200, 30}, {200, 30, 200, 30}, {200, 60, 200, 30}},
       400},
      {"a margin at a column break is dropped", columns(), "<p>" + tenChars(2) + "</p><p>" + tenChars(1) + "</p>",
       {200, 100},
       {{0, 20, 200, 30}, {0, 50, 200, 30}, {200, 0, 200, 30}},
       400},
      {"a margin inside a column stays", columns("200px", "200px"), "<p>" + tenChars(1) + "</p><p>" + tenChars(1) + "</p>",
       {200, 200},
       {{0, 20, 200, 30}, {0, 70, 200, 30}},
       200},
      {"a line taller than the column stands alone in each", columns("200px", "20px"), "<p>" + tenChars(3) + "</p>",
       {200, 100},
       {{0, 20, 200, 30}, {200, 0, 200, 30}, {400, 0, 200, 30}},
       600},
      {"short text: at least the view's width", columns(), "<p>永</p>", {200, 100}, {{0, 20, 20, 30}}, 200},
      {"two columns share a wider body", columns(), "<p>" + tenChars(5) + "</p>", {400, 100},
       {{0, 20, 200, 30}, {0, 50, 200, 30}, {200, 0, 200, 30}, {200, 30, 200, 30}, {200, 60, 200, 30}},
       400},
      {"gaps lie between columns", columns("200px", "100px", "10px"), "<p>" + tenChars(3) + "</p>", {200, 100},
       {{0, 20, 200, 30}, {0, 50, 200, 30}, {210, 0, 200, 30}},
       410},
      {"two columns and the gap between them fill a body exactly", columns("200px", "100px", "10px"),
       "<p>" + tenChars(5) + "</p>", {410, 100},
       {{0, 20, 200, 30}, {0, 50, 200, 30}, {210, 0, 200, 30}, {210, 30, 200, 30}, {210, 60, 200, 30}},
       410},
      {"column width 0: no columns, the text runs down", columns("0px"), "<p>" + tenChars(5) + "</p>", {200, 100},
       {{0, 20, 200, 30}, {0, 50, 200, 30}, {0, 80, 200, 30}, {0, 110, 200, 30}, {0, 140, 200, 30}},
       200},
      {"text outside p flows into columns too", columns(), tenChars(5), {200, 100}, {}, 400},
      {"lines that exactly fill a column stay in it", columns("200px", "60px") + "p{line-height:20px;margin:0}",
       "<p>" + tenChars(3) + "</p>", {200, 60}, {{0, 0, 200, 20}, {0, 20, 200, 20}, {0, 40, 200, 20}}, 200},
  };
  // A line that would pass the column height moves to the top of the next column, at an x offset
  // of column width plus gap. With height 100, lines sit at y 20 and 50 (ending at 80); a third
  // would end at 110, so it goes to x 200, or to x 210 with a 10-point gap. An empty expected list
  // means only the scroll width is checked.
  for (const auto& c : cases) {
    const DocumentLayout layout = laidOut(c.css, c.body, c.viewport);
    if (!c.lines.empty()) {
      EXPECT_EQ(boxes(layout), c.lines) << c.name;
    }
    EXPECT_DOUBLE_EQ(layout.scrollWidth(), c.scrollWidth) << c.name;
  }
}

TEST(DocumentLayoutTest, AViewOfNoWidthStillLaysOut) {
  // Even with a zero-width view and zero column width, the two characters still produce two line
  // boxes and a positive scroll width.
  const DocumentLayout layout = laidOut(columns("0.000000px", "100px"), "<p>永永</p>", {0, 100});
  ASSERT_EQ(layout.lines().size(), 2u);
  EXPECT_GT(layout.scrollWidth(), 0);
  // With no body text and a zero-size view, nothing is laid out and the scroll width is zero.
  const DocumentLayout empty = laidOut(columns(), "", {0, 0});
  EXPECT_DOUBLE_EQ(empty.scrollWidth(), 0);
  EXPECT_TRUE(empty.lines().empty());
}

// Two runs in one look with text of another look between them: each keeps
// its own characters (one big at each end, so a 200-point line holds nine).
TEST(DocumentLayoutTest, EachInlineLookLiesOnItsOwnText) {
  // The first b (40 points) and eight 20-point characters fill the 200-point line exactly, so the
  // last 40-point b wraps alone into a box 40 wide.
  const DocumentLayout layout =
      laidOut(kFlow + "b{font-size:40px}", "<p><b>永</b>" + repeat("永", 8) + "<b>永</b></p>", {200, 300});
  EXPECT_EQ(boxes(layout), (std::vector<Rect>{{0, 20, 200, 30}, {0, 50, 40, 30}}));
  ASSERT_EQ(layout.lines().size(), 2u);
  EXPECT_EQ(layout.lineText(layout.lines()[0]), repeat("永", 9));
  EXPECT_EQ(layout.lineText(layout.lines()[1]), "永");
}

TEST(DocumentLayoutTest, TextInARectAndLinksUnderAPoint) {
  const DocumentLayout layout =
      laidOut(columns(), "<p>" + repeat("甲", 10) + repeat("乙", 10) + "</p><p><a href=\"http://h/a\">丙丙</a>丁</p>",
              {200, 100});
  // Page 1 holds the first paragraph; page 2 the second, its margin dropped at the break.
  EXPECT_EQ(layout.textIn({0, 0, 200, 100}), repeat("甲", 10) + repeat("乙", 10));
  EXPECT_EQ(layout.textIn({200, 0, 200, 100}), "丙丙丁");
  // A rectangle spanning both columns joins lines from different paragraphs with a newline, while
  // the two lines of the first paragraph are joined with nothing.
  EXPECT_EQ(layout.textIn({0, 0, 400, 100}), repeat("甲", 10) + repeat("乙", 10) + "\n丙丙丁");
  // The link's two characters cover x 200 to 240 on the line from y 0 to 30. So x 225 hits the
  // link, x 250 falls on the plain 丁, and y 50 lies below the only line.
  EXPECT_EQ(layout.linkAt({225, 15}), "http://h/a");
  EXPECT_EQ(layout.linkAt({250, 15}), "");  // 丁
  EXPECT_EQ(layout.linkAt({225, 50}), "");  // below the line
}

TEST(DocumentLayoutTest, TheDocumentsExtent) {
  const struct {
    const char* name;
    std::string css;
    std::string body;
    Size viewport;
    double scrollWidth;
    double scrollHeight;
  } cases[] = {
      {"the body's bottom padding and margin below the last paragraph's margin",
       kFlow + "body{padding-bottom:10px;margin-bottom:7px}", "<p>" + tenChars(10) + "</p>", {200, 300}, 200,
       320 + 20 + 10 + 7},
      {"the last paragraph's margin collapses with the body's", kFlow + "body{margin-bottom:30px}",
       "<p>" + tenChars(10) + "</p>", {200, 300}, 200, 20 + 300 + 30},
      {"the body's own height", kFlow + "body{height:400px}", "<p>永</p>", {200, 300}, 200, 400},
      {"columns: the body's height with its bottom padding and margin",
       columns() + "body{padding-bottom:4px;margin-bottom:6px}", "<p>永</p>", {200, 100}, 200, 110},
      {"columns without a height: one column as long as the text",
       "body{margin:0;font-size:20px;font-family:FZLanTingHeiS-R-GB;column-width:200px}p{line-height:30px}",
       "<p>" + tenChars(5) + "</p>", {200, 100}, 200, 20 + 5 * 30 + 20},
      {"a last column holding a short line is a whole column wide", columns(), "<p>" + tenChars(2) + "永</p>",
       {200, 100}, 400, 100},
  };
  // The extent adds the body's bottom padding and margin after the last paragraph's margin: 320 +
  // 20 + 10 + 7. Without padding, the paragraph's 20 and the body's 30 collapse to 30. With
  // columns the body's height of 100 plus 4 and 6 gives 110. A last column holding only a short
  // line still counts its full 200, giving a width of 400.
  for (const auto& c : cases) {
    const DocumentLayout layout = laidOut(c.css, c.body, c.viewport);
    EXPECT_DOUBLE_EQ(layout.scrollWidth(), c.scrollWidth) << c.name;
    EXPECT_DOUBLE_EQ(layout.scrollHeight(), c.scrollHeight) << c.name;
  }
}

// Paragraphs far wider than a column holds unwrapped (pango's units end near
// 2^21 px) keep every character in view, line after line in the columns, and
// the paragraph after them keeps its place.
TEST(DocumentLayoutTest, LongParagraphsKeepAllTheirTextInTheirColumns) {
  // The reader template: 17px bold text in 320-point columns, 390 high, used with a view exactly
  // one column wide.
  const std::string reader = "body{margin:0px;padding:0px;font-family:FZLanTingHeiS-R-GB;font-size: 17px;"
                             "-webkit-column-gap: 0px;-webkit-column-width:320.000000px;height:390px;}"
                             "p {line-height:27px;color:#333333;font-weight:bold;}";
  const struct {
    const char* name;
    std::string paragraph;
  } cases[] = {
      {"CJK", "　　" + repeat("永", 140000)},
      {"words", "　　" + repeat("a ", 300000)},
      {"a run with no break opportunity", "　　" + repeat("a", 65536)},
  };
  // Each long paragraph is followed by a short one, so the final checks show it is neither lost
  // nor moved by what comes before.
  for (const auto& c : cases) {
    const DocumentLayout layout = laidOut(reader, "<p>" + c.paragraph + "</p><p>second</p>", {320, 390});
    // The same family, size and weight the template asks for, so the ink width of a line's text
    // can be measured against its box.
    const graphics::Font font("FZLanTingHeiS-R-GB", 17, graphics::Font::Weight::Bold);
    std::string shown;
    for (const LineBox& box : layout.lines()) {
      const std::string text = layout.lineText(box);
      // Only lines of the first paragraph (index 0) are collected, to compare with the source text
      // afterwards.
      if (box.paragraph == 0) shown += text;
      // What the line shows fits it, and the line fits its column.
      ASSERT_LE(text.size(), 320u) << c.name;
      ASSERT_GT(box.rect.width(), 0) << c.name;
      // White space at a line's end hangs past it.
      std::string ink = text;
      while (ink.ends_with(" ") || ink.ends_with("　")) ink.resize(ink.size() - (ink.back() == ' ' ? 1 : 3));
      // Allows half a point between the measured ink width and the box width.
      ASSERT_LE(font.measure(ink).width, box.rect.width() + 0.5) << c.name;
      // With no gap, column index times 320 is the column's left edge, and each box must lie
      // wholly inside its column.
      ASSERT_GE(box.rect.x(), box.column * 320.0) << c.name;
      ASSERT_LE(box.rect.maxX(), (box.column + 1) * 320.0) << c.name;
    }
    // Collapsing leaves the words' last space out.
    const std::string expected = c.paragraph.back() == ' ' ? c.paragraph.substr(0, c.paragraph.size() - 1) : c.paragraph;
    // Comparing inside EXPECT_TRUE reports only the byte counts on failure instead of printing the
    // strings, which run to hundreds of kilobytes.
    EXPECT_TRUE(shown == expected) << c.name << ": " << shown.size() << " of " << expected.size() << " bytes shown";
    EXPECT_EQ(layout.lineText(layout.lines().back()), "second") << c.name;
    EXPECT_EQ(layout.lines().front().column, 0) << c.name;
  }
}
