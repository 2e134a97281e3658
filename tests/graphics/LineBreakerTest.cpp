#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/LineBreaker.h"
#include "platform/graphics/TextLines.h"
#include "tests/graphics/TextTesting.h"

using namespace graphics;

namespace {

const char* const kPageFont = "FZLTHJW--GB1-0";

TextStyle pageStyle(double size) { return TextStyle{Font::named(kPageFont, size), 10, 8, Color::black()}; }

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::vector<BrokenLine> allLines(LineBreaker& breaker, std::string_view text, std::size_t from = 0) {
  std::vector<BrokenLine> lines;
  breaker.start(text, from);
  for (const BrokenLine* line = breaker.line(); line; breaker.advance(), line = breaker.line()) lines.push_back(*line);
  return lines;
}

// Every byte from `from` on exactly one line, in order.
void expectLinesCoverText(const std::vector<BrokenLine>& lines, std::string_view text, std::size_t from = 0) {
  ASSERT_FALSE(lines.empty());
  std::size_t next = from;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].start, next) << "line " << i;
    ASSERT_GT(lines[i].next, lines[i].start) << "line " << i;
    ASSERT_LE(lines[i].start + lines[i].length, lines[i].next) << "line " << i;
    next = lines[i].next;
  }
  EXPECT_EQ(next, text.size());
}

}  // namespace

// Texts short enough for pango to break alone (its cost is only a problem for
// long runs): the breaker, which cuts runs with no break opportunity itself,
// ends each line where pango's own word-then-character wrapping ends it, and
// gives the lines pango's sizes. (A run is measured from its own start, as a
// page beginning with it measures it: where shaping takes the script of
// punctuation from the text before it, as pango does for a whole paragraph,
// the cuts may differ.)
TEST(LineBreakerTest, LinesEndWherePangoEndsThem) {
  const std::string run = repeat("a", 200);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"a run", run},
      {"em dashes", repeat("\xE2\x80\x94", 120)},
      {"ideographic full stops", repeat("\xE3\x80\x82", 120)},
      {"digits", repeat("0123456789", 20)},
      {"letters of every width", repeat("abcdefghijklmnopqrstuvwxyzWMil", 8)},
      {"a run between words", "some words before " + run + " and some words after it"},
      {"a run between Chinese", "渡口在镇子的东头，" + repeat("a", 90) + "离听雨书铺不过一刻钟的路。"},
      {"runs in paragraphs", run + "\n" + "第二段。\n" + repeat("\xE2\x80\x94", 70) + "\n\n" + run},
      {"two runs a space apart", run + " " + run},
      {"a run ending in spaces", run + "     " + "tail"},
      {"a long run that fits a line", "before " + repeat("\xE2\x80\x8D", 90) + "x after"},
      {"a run wider than a line by a character", repeat("a", 24) + " " + repeat("a", 70)},
  };
  for (const double size : {12.0, 17.0, 38.0}) {
    const Font font = Font::named(kPageFont, size);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << size);
      LineBreaker breaker(pageStyle(size), 300);
      const auto lines = allLines(breaker, c.text);
      const auto expected = wrapText(c.text, font, 300, LineWrap::word);
      ASSERT_EQ(lines.size(), expected.size());
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].start, expected[i].start) << "line " << i;
        EXPECT_EQ(lines[i].length, expected[i].length) << "line " << i;
        // A line cut in a run measures its last character as it stands
        // before the next (kerned), less than a tenth of an em apart from the
        // line alone; a space that ends the text is measured.
        const char last = c.text[lines[i].start + lines[i].length - 1];
        if (last != ' ') EXPECT_NEAR(lines[i].width, expected[i].width, size / 10) << "line " << i;
        EXPECT_DOUBLE_EQ(lines[i].height, expected[i].height) << "line " << i;
        EXPECT_DOUBLE_EQ(lines[i].ascent, expected[i].baseline) << "line " << i;
      }
      expectLinesCoverText(lines, c.text);
    }
  }
}

// A run no line can break is cut where the width ends: each full line holds
// as many characters as fit, and one more would not.
TEST(LineBreakerTest, ALongRunIsCutWhereTheWidthEnds) {
  for (const std::string unit : {std::string("a"), std::string("\xE2\x80\x94"), std::string("\xE3\x80\x82")}) {
    SCOPED_TRACE(unit);
    const double width = 300;
    const Font font = Font::named(kPageFont, 17);
    const double advance = font.measure(repeat(unit, 100)).width / 100;
    const auto perLine = static_cast<std::size_t>(width / advance);
    ASSERT_GT(perLine, 1u);
    const std::string text = repeat(unit, 40 * 1024);
    LineBreaker breaker(pageStyle(17), width);
    const auto lines = allLines(breaker, text);
    expectLinesCoverText(lines, text);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      ASSERT_EQ(lines[i].length, perLine * unit.size()) << "line " << i;
      ASSERT_LE(lines[i].width, width) << "line " << i;
      ASSERT_GT(lines[i].width + advance, width) << "line " << i;
      ASSERT_TRUE(lines[i].cutInsideRun) << "line " << i;
    }
  }
}

// A character wider than the line on its own (a base with a long train of
// spacing marks is one character) is cut between its code points where the
// width ends, so that no line reaches past the width, drawn alone as it is
// (with a base put before marks that begin a line).
TEST(LineBreakerTest, ACharacterWiderThanTheLineIsCutBetweenCodePoints) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"spacing vowel signs on one consonant", "\xE0\xA4\x95" + repeat("\xE0\xA4\xBE", 600)},
      {"emoji joined into one", repeat("\xF0\x9F\x98\x80\xE2\x80\x8D", 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(characterBoundaries(c.text).size(), 2u) << "one character";
    LineBreaker breaker(pageStyle(17), 300);
    const auto lines = allLines(breaker, c.text);
    expectLinesCoverText(lines, c.text);
    EXPECT_GT(lines.size(), 3u);
    const Font font = Font::named(kPageFont, 17);
    for (const BrokenLine& line : lines) {
      EXPECT_GT(line.width, 0);
      EXPECT_LE(line.width, 300);
      EXPECT_LE(font.measure(std::string_view(c.text).substr(line.start, line.length)).width, 300);
      EXPECT_GT(line.height, 0);
    }
  }
}

// However long a run, pango is never handed much of it to break into lines,
// and each byte is shaped about once.
TEST(LineBreakerTest, LongRunsAreShapedAboutOnce) {
  const struct {
    const char* name;
    std::string text;
    double shapedPerByte;  // at most
  } cases[] = {
      {"a run", repeat("a", 256 * 1024), 1.05},
      {"em dashes", repeat("\xE2\x80\x94", 100 * 1024), 1.05},
      // The last chunk of each run is shaped past the run's end.
      {"runs between words", repeat(repeat("x", 3000) + " word ", 60), 1.5},
      // Measured before pango breaks it, as it fits the width.
      {"combining marks on one letter", "a" + repeat("\xCC\x81", 60000), 3.1},
      {"prose", testsupport::longChineseText(300), 1.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineBreaker breaker(pageStyle(17), 300);
    const auto lines = allLines(breaker, c.text);
    expectLinesCoverText(lines, c.text);
    EXPECT_LE(breaker.largestPieceBroken(), 4096u);
    EXPECT_LE(breaker.bytesLaidOut(), c.text.size() * c.shapedPerByte);
    EXPECT_GE(breaker.bytesLaidOut(), c.text.size());
  }
}

// Where isFreshAt says so, a breaker started anew gives the lines that
// breaking on gives; inside a run only the line where its cutting began is
// such a place.
TEST(LineBreakerTest, StartingAnewWhereFreshChangesNothing) {
  const std::string text = testsupport::longChineseText(8) + repeat("\xE2\x80\x94", 400) + "后面的字。\n" +
                           repeat("a", 700) + " end\n" + testsupport::longChineseText(8);
  LineBreaker continuing(pageStyle(17), 300);
  const auto lines = allLines(continuing, text);
  continuing.start(text, 0);
  std::size_t fresh = 0, insideRuns = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool isFresh = continuing.isFreshAt(text, lines[i].start);
    const bool runContinues = i > 0 && lines[i - 1].cutInsideRun && lines[i].cutInsideRun;
    EXPECT_EQ(isFresh, !runContinues) << "line " << i;
    continuing.advance();
    if (!isFresh) {
      ++insideRuns;
      continue;
    }
    ++fresh;
    LineBreaker anew(pageStyle(17), 300);
    const auto again = allLines(anew, text, lines[i].start);
    ASSERT_GE(again.size(), std::min<std::size_t>(3, lines.size() - i));
    for (std::size_t j = 0; j < 3 && i + j < lines.size(); ++j) {
      EXPECT_EQ(again[j].start, lines[i + j].start) << "line " << i << " + " << j;
      EXPECT_EQ(again[j].next, lines[i + j].next) << "line " << i << " + " << j;
    }
  }
  EXPECT_GT(fresh, 10u);
  EXPECT_GT(insideRuns, 10u);
}
