/*
 * Checks the UTF-8 helpers against UTF-16 units. kMixed is 10 bytes but 5 units; offsets convert
 * both ways; a unit index inside a surrogate pair moves back to the pair's start; and bad input is
 * refused or replaced with U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Text.h"

using namespace foundation::text;

// "a", "中" (3 bytes, 1 unit), "😀" (4 bytes, 2 units), "b"
static const std::string kMixed = "a\xE4\xB8\xAD\xF0\x9F\x98\x80" "b";

TEST(Text, Utf16LengthAndOffsets) {
  EXPECT_EQ(utf16Length(""), 0u);
  EXPECT_EQ(utf16Length(kMixed), 5u);
  EXPECT_EQ(utf8Offset(kMixed, 0), 0u);
  EXPECT_EQ(utf8Offset(kMixed, 2), 4u);
  EXPECT_EQ(utf8Offset(kMixed, 3), 4u);  // inside the pair: back to its start
  EXPECT_EQ(utf8Offset(kMixed, 4), 8u);
  EXPECT_EQ(utf8Offset(kMixed, 99), kMixed.size());
  EXPECT_EQ(utf16Offset(kMixed, 8), 4u);
  EXPECT_EQ(utf16Offset(kMixed, kMixed.size()), 5u);
}

TEST(Text, PrefixNeverSplitsASurrogatePair) {
  EXPECT_EQ(prefixUtf16(kMixed, 2), "a\xE4\xB8\xAD");
  EXPECT_EQ(prefixUtf16(kMixed, 3), "a\xE4\xB8\xAD");
  EXPECT_EQ(prefixUtf16(kMixed, 4), "a\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(prefixUtf16(kMixed, 100), kMixed);
}

TEST(Text, ValidationAndConversion) {
  EXPECT_TRUE(isValidUtf8(kMixed));
  for (const char* bad : {"\xC0\xAF", "\xE4\xB8", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\xFF"}) {
    EXPECT_FALSE(isValidUtf8(bad)) << bad;
  }
  EXPECT_EQ(sanitizeUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(toUtf8(toUtf16(kMixed)), kMixed);
  EXPECT_EQ(toUtf16(kMixed).size(), 5u);
  // A lone high surrogate becomes U+FFFD, whose UTF-8 form EF BF BD is also what sanitizeUtf8 puts
  // in place of a bad byte.
  EXPECT_EQ(toUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}
