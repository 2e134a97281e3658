#include <gtest/gtest.h>

#include "platform/graphics/Font.h"

using graphics::Font;

TEST(FontTest, NamesTheApplicationAsksForMapToInstalledFonts) {
  struct Case {
    Font font;
    const char* family;
  };
  const Case cases[] = {
      {Font::named("FZLTHJW--GB1-0", 17), "Noto Sans CJK SC"},
      {Font::named("FZLanTingHeiS-R-GB", 15), "Noto Sans CJK SC"},
      {Font::named("FZKai-Z03S", 20), "AR PL UKai CN"},
      {Font::systemFont(14), "Noto Sans CJK SC"},
      {Font::boldSystemFont(12), "Noto Sans CJK SC"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.font.resolvedFamily(), c.family) << c.font.name();
}

TEST(FontTest, BoldSystemFontIsHeavierThanTheRegularOne) {
  // Same family, same size: only the weight can make the bold text wider or darker;
  // CJK advances do not change with weight, so compare Latin text.
  EXPECT_GT(Font::boldSystemFont(20).measure("Reading").width, Font::systemFont(20).measure("Reading").width);
}

TEST(FontTest, SizesArePointsAtSeventyTwoDpi) {
  const Font font = Font::named("FZLTHJW--GB1-0", 17);
  // A CJK character is one em wide: 17 points are 17 pixels.
  EXPECT_DOUBLE_EQ(font.measure("中").width, 17);
  EXPECT_DOUBLE_EQ(font.measure("中文字").width, 51);
  EXPECT_DOUBLE_EQ(font.measure("中").height, font.lineHeight());

  EXPECT_GT(font.ascent(), 0);
  EXPECT_GT(font.descent(), 0);
  EXPECT_DOUBLE_EQ(font.ascent() + font.descent(), font.lineHeight());
  // Metrics scale with the size.
  EXPECT_NEAR(font.withSize(34).lineHeight(), 2 * font.lineHeight(), 0.05);
  EXPECT_NEAR(font.withSize(34).measure("中文字").width, 102, 0.01);
}

TEST(FontTest, MeasuringKeepsTextOnOneLine) {
  const Font font = Font::systemFont(17);
  const std::string twoLines = "第一行\n第二行";
  EXPECT_DOUBLE_EQ(font.measure(twoLines).height, font.lineHeight());
  EXPECT_DOUBLE_EQ(font.measure("").width, 0);
}
