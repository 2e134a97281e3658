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
