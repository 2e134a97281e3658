#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/ParagraphLayout.h"

using namespace graphics;

namespace {

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TextLook look(double size, Font::Weight weight = Font::Weight::Regular) {
  return TextLook{Font("FZLanTingHeiS-R-GB", size, weight), Color::black(), false};
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The rows of the bitmap holding ink (any pixel with alpha).
std::pair<int, int> inkRows(const Bitmap& bitmap) {
  int first = -1, last = -1;
  for (int y = 0; y < bitmap.pixelHeight(); ++y) {
    for (int x = 0; x < bitmap.pixelWidth(); ++x) {
      if (bitmap.pixelAt(x, y).alpha > 0.2) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

}  // namespace

TEST(ParagraphLayoutTest, LineBoxesTakeTheGivenHeightOrTheFontsOwn) {
  const std::string text = repeat("永", 25);  // 20-point squares: ten to a 200-point line
  struct Case {
    std::optional<double> lineHeight;
    double expected;
  } cases[] = {{30.0, 30}, {12.0, 12}, {std::nullopt, Font("FZLanTingHeiS-R-GB", 20).lineHeight()}};
  for (const Case& c : cases) {
    ParagraphLayout paragraph(text, look(20), {}, 200, c.lineHeight);
    ASSERT_EQ(paragraph.lines().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(paragraph.lines()[i].height, c.expected);
      EXPECT_DOUBLE_EQ(paragraph.lines()[i].top, i * c.expected);
    }
    EXPECT_EQ(paragraph.lines()[1].start, 30u);
    EXPECT_EQ(paragraph.lines()[2].length, 15u);
    EXPECT_DOUBLE_EQ(paragraph.height(), 3 * c.expected);
  }
}

TEST(ParagraphLayoutTest, EmptyTextHasNoLinesAndWidthZeroBreaksAtEveryCharacter) {
  EXPECT_TRUE(ParagraphLayout("", look(20), {}, 200, 30.0).lines().empty());
  const ParagraphLayout narrow("永永永", look(20), {}, 0, 30.0);
  EXPECT_EQ(narrow.lines().size(), 3u);
}

TEST(ParagraphLayoutTest, StyledRangesChangeTheLookOfTheirTextOnly) {
  const std::string text = "Wide words here";
  const ParagraphLayout plain(text, look(20), {}, 1000, std::nullopt);
  const ParagraphLayout bolder(text, look(20), {{0, 4, look(20, Font::Weight::Bold)}}, 1000, std::nullopt);
  const ParagraphLayout larger(text, look(20), {{5, 5, look(40)}}, 1000, std::nullopt);
  ASSERT_EQ(plain.lines().size(), 1u);
  EXPECT_GT(bolder.lines()[0].width, plain.lines()[0].width);
  EXPECT_GT(larger.lines()[0].height, plain.lines()[0].height);
  // A range past the text's end is ignored.
  const ParagraphLayout outside(text, look(20), {{100, 4, look(40)}}, 1000, std::nullopt);
  EXPECT_DOUBLE_EQ(outside.lines()[0].height, plain.lines()[0].height);
}

TEST(ParagraphLayoutTest, GlyphsAreCentredInTallLineBoxesAndDrawnWhereTheBoxIsPlaced) {
  const ParagraphLayout paragraph("永永", look(20), {}, 200, 60.0);
  Bitmap bitmap(Size{100, 100});
  Context context(bitmap);
  paragraph.drawLine(context, 0, {10, 20});
  const auto [top, bottom] = inkRows(bitmap);
  ASSERT_GE(top, 0);
  // The box runs from 20 to 80: the ink sits around its middle.
  EXPECT_GT(top, 20 + 10);
  EXPECT_LT(bottom, 80 - 10);
  EXPECT_NEAR((top + bottom) / 2.0, 50, 6);
}

TEST(ParagraphLayoutTest, OffsetAtFindsTheCharacterUnderX) {
  const ParagraphLayout paragraph(repeat("永", 25), look(20), {}, 200, 30.0);
  EXPECT_EQ(paragraph.offsetAt(0, 5), 0u);
  EXPECT_EQ(paragraph.offsetAt(0, 45), 6u);   // third character
  EXPECT_EQ(paragraph.offsetAt(1, 25), 33u);  // second line, second character
}

// Paragraphs of any length and shape: every byte of the text on exactly one
// line, in order; every line inside the width unless it holds a single
// character; and pango only ever handed pieces of a few lines, each byte
// about once, which is what keeps the time linear in the paragraph's length
// (a run with no break opportunity handed whole is shaped again for each of
// its lines; a paragraph handed whole past about 2^21 px unwrapped overflows
// pango's units and comes back as one line of width 0).
TEST(ParagraphLayoutTest, LongParagraphsAreLaidOutLinePerfectInPiecesOfAFewLines) {
  const double width = 320;
  const struct {
    const char* name;
    std::string text;
    std::size_t charactersPerLine;  // 0: not checked
  } cases[] = {
      {"a run with no break opportunity", repeat("a", 64 * 1024), 0},
      {"em dashes", repeat("\xE2\x80\x94", 20000), 0},
      {"CJK text wider than pango's units reach unwrapped", repeat("永", 140000), 16},
      {"words", repeat("a ", 150000), 0},
      {"mixed", repeat("Some words, 一些汉字，and a verylongwordthatdoesnotfitanywhereatallinthiscolumn ", 1000), 0},
  };
  for (const auto& c : cases) {
    const ParagraphLayout paragraph(c.text, look(20), {}, width, 30.0);
    const auto& lines = paragraph.lines();
    ASSERT_FALSE(lines.empty()) << c.name;
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const TextLine& line = lines[i];
      ASSERT_EQ(line.start, next) << c.name << " line " << i;
      ASSERT_GT(line.length, 0u) << c.name << " line " << i;
      next = line.start + line.length;
      const std::size_t characters = characterCount(std::string_view(c.text).substr(line.start, line.length));
      const bool oneCharacter = characters == 1;
      EXPECT_TRUE((line.width > 0 && line.width <= width) || oneCharacter)
          << c.name << " line " << i << " is " << line.width << " wide";
      // No character of these is narrower than a quarter of an em.
      ASSERT_LE(characters, static_cast<std::size_t>(width / (20 * 0.25))) << c.name << " line " << i;
      if (c.charactersPerLine && i + 1 < lines.size()) {
        EXPECT_EQ(characters, c.charactersPerLine) << c.name << " line " << i;
      }
      EXPECT_DOUBLE_EQ(line.top, 30.0 * i) << c.name;
    }
    EXPECT_EQ(next, c.text.size()) << c.name;
    const auto& work = paragraph.work();
    EXPECT_LE(work.bytes, c.text.size() * 2) << c.name;
    EXPECT_LE(work.largestPiece, 4096u) << c.name;
  }
}

// A range that stretches over many pieces keeps its look in each of them, and
// a line far into the paragraph draws and finds its characters as the first.
TEST(ParagraphLayoutTest, LooksAndDrawingHoldInEveryPiece) {
  const std::string text = repeat("永", 2000);
  const ParagraphLayout bold(text, look(20), {{3, text.size() - 3, look(20, Font::Weight::Bold)}}, 200, 30.0);
  const ParagraphLayout larger(text, look(20), {{3, text.size() - 3, look(40)}}, 200, 30.0);
  ASSERT_EQ(bold.lines().size(), 200u);
  // The first line holds a 永 of 20 points and four of 40; every other, five of 40.
  ASSERT_EQ(larger.lines().size(), 400u);
  for (const TextLine& line : larger.lines()) ASSERT_EQ(line.length, 15u) << line.start;

  const std::size_t last = bold.lines().size() - 1;
  EXPECT_EQ(bold.offsetAt(last, 25), bold.lines()[last].start + 3);
  Bitmap bitmap(Size{220, 60});
  Context context(bitmap);
  bold.drawLine(context, last, {0, 0});
  const auto [top, bottom] = inkRows(bitmap);
  EXPECT_GE(top, 0);
  EXPECT_LT(bottom, 30);
}
