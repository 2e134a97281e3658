/*
 * Checks BookmarkRecord's text form, the title followed by four numbers all joined by '-', and
 * parse reading it back; titles that are empty or hold dashes, such as "--", still read back,
 * while malformed text gives no record.
 */
#include <gtest/gtest.h>

#include "reader/BookMark.h"


TEST(BookMark, RecordsReadBackFieldByField) {
  struct Case {
    BookmarkRecord record;
    std::string text;
  };
  const Case cases[] = {
      {{"第一章", 5, 20, 3, 19}, "第一章-5-20-3-19"},
      {{"上-下", 0, 12, 7, 17}, "上-下-0-12-7-17"},
      {{"", 1, 2, 3, 4}, "-1-2-3-4"},
      {{"--", 0, 1, 0, 38}, "---0-1-0-38"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.record.text(), c.text);
    EXPECT_EQ(BookmarkRecord::parse(c.text), c.record) << c.text;
  }
}

TEST(BookMark, MalformedRecordsDoNotRead) {
  for (const char* bad : {"", "标题", "a-1-2-3", "a-1-2-x-4", "a-1-2-3-", "a-1-2-3-4x", "a-1--2-3"}) {
    EXPECT_FALSE(BookmarkRecord::parse(bad)) << bad;
  }
}
