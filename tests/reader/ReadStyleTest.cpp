/*
 * Checks that ReadStyle::getAllStyles returns the same eight-entry table on every call: seven day
 * styles with black text and clear tint, then the night style read through kNightStyleIndex.
 */
#include <gtest/gtest.h>

#include "reader/ReadStyle.h"

using graphics::Color;

TEST(ReadStyle, TableOfEightStylesIsBuiltOnce) {
  const auto& styles = ReadStyle::getAllStyles();
  EXPECT_EQ(&styles, &ReadStyle::getAllStyles());
  ASSERT_EQ(styles.size(), 8u);
  for (int i = 0; i < 7; ++i) {
    // Index i expects file number i + 1, so index 0 expects bg_01.png and index 6 expects
    // bg_07.png.
    EXPECT_EQ(styles[i]->backgroundImg(), "bg_0" + std::to_string(i + 1) + ".png");
    EXPECT_EQ(styles[i]->toolbarBackgroundImg(), "toolbarbackground.png");
    EXPECT_EQ(styles[i]->textColor(), Color::black());
    EXPECT_EQ(styles[i]->tintColor(), Color::clear());
  }
  const ReadStyle& night = *styles[ReadStyle::kNightStyleIndex];
  EXPECT_EQ(night.backgroundImg(), "bg_08.png");
  EXPECT_EQ(night.toolbarBackgroundImg(), "bg_night.png");
  EXPECT_EQ(night.textColor(), Color::grey(1.0 / 3.0));
  EXPECT_EQ(night.tintColor(), Color::black());
}
