/*
 * Checks format against printf-style output, with %@ taking a string: Chinese text passes through
 * intact, %d keeps only the low 32 bits (4294967297 leaves 1), %% prints one percent sign, and a
 * missing argument prints nothing.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Format.h"

using foundation::format;

TEST(Format, SystemFormatsGiveThePlatformsText) {
  EXPECT_EQ(format("%@ 页码 %d/%d - 章节 %d/%d", "第一章", 1, 12, 1, 5), "第一章 页码 1/12 - 章节 1/5");
  EXPECT_EQ(format("%@-%d-%d-%d-%d", "上-下", 0, 12, 7, 17), "上-下-0-12-7-17");
  EXPECT_EQ(format("%f", 12.5), "12.500000");
  EXPECT_EQ(format("%.02f%%", 45.678), "45.68%");
  EXPECT_EQ(format("%@/Library/Caches/%@.zip", "/h", "书"), "/h/Library/Caches/书.zip");
  EXPECT_EQ(format("%d", 4294967297LL), "1");  // %d prints a 32-bit int
  EXPECT_EQ(format("%ld", 4294967297LL), "4294967297");
  EXPECT_EQ(format("%d%%", 50), "50%");
  EXPECT_EQ(format("%d and %d", 1), "1 and ");
}
