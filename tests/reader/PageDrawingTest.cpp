/*
 * Checks that drawChapterPage lays a chapter out with the text size and read style held in
 * UserProfile at its first draw. It also checks that later draws return the same page and keep
 * that first style, even after the profile changes. darkestRed scans every pixel for the lowest
 * red level, so the bitmap shows which colour was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/graphics/Bitmap.h"
#include "reader/PageDrawing.h"
#include "reader/UserProfile.h"
#include "tests/graphics/TextTesting.h"
#include "tests/support/TestEnvironment.h"

using graphics::Color;

namespace {

class PageDrawingTest : public ::testing::Test {
 protected:
  // Resetting both before and after each test keeps profile values set in one test from reaching
  // the next.
  void SetUp() override { UserProfile::resetForLaunch(); }
  void TearDown() override { UserProfile::resetForLaunch(); }

  // The darkest red level drawn: where the text's colour shows fully.
  static double darkestRed(const graphics::Bitmap& bitmap) {
    // Starting at 1 means an all-white bitmap returns 1; each pixel can only lower it.
    double darkest = 1;
    for (int y = 0; y < bitmap.pixelHeight(); ++y)
      for (int x = 0; x < bitmap.pixelWidth(); ++x) darkest = std::min(darkest, bitmap.pixelAt(x, y).red);
    return darkest;
  }

  testsupport::TestWorld world;
  testsupport::TempFolder folder;
};

}  // namespace

TEST_F(PageDrawingTest, DrawsWithTheReadersTextSizeAndStyleOfTheFirstDraw) {
  UserProfile::setBookTag("青石渡");
  UserProfile::setUserCurrentTextSize(25);
  UserProfile::setUserReadStyleIndex(7);  // night: dark grey text
  const auto path = folder.path() / "第一章.txt";
  ASSERT_TRUE(foundation::writeFileAtomically(path, testsupport::longChineseText(12)));
  JJChapter chapter(path.string());

  graphics::Bitmap bitmap(graphics::Size{320, 480}, 1);
  bitmap.clear(Color::white());
  const JJPage* page = nullptr;
  {
    graphics::Context context(bitmap);
    page = drawChapterPage(context, chapter, 0, {320, 480});
  }
  ASSERT_TRUE(page);
  // On a 320×480 view the page rectangle is inset 10 points on each side, with 400 points of
  // height.
  EXPECT_EQ(chapter.pageFrame(), (graphics::Rect{10, 10, 300, 400}));
  const auto frame = chapter.textFrame(*page);
  EXPECT_EQ(frame->style().font.pointSize(), 25);
  EXPECT_EQ(frame->style().font.name(), "FZLTHJW--GB1-0");
  EXPECT_EQ(frame->style().color, Color::darkGray());
  // The test expects dark grey text to reach a red level near one third, with 0.02 of slack for
  // edge blending.
  EXPECT_NEAR(darkestRed(bitmap), 1.0 / 3, 0.02);

  // Later draws with another size and style keep the chapter's first layout.
  UserProfile::setUserCurrentTextSize(17);
  UserProfile::setUserReadStyleIndex(0);
  bitmap.clear(Color::white());
  {
    graphics::Context context(bitmap);
    // The same page pointer shows the chapter was not laid out again for size 17.
    EXPECT_EQ(drawChapterPage(context, chapter, 0, {320, 480}), page);
  }
  // Still near one third: style index 0 does not change the colour once the chapter is laid out.
  EXPECT_NEAR(darkestRed(bitmap), 1.0 / 3, 0.02);
}
