/*
 * Checks formatDate against a table of moments and POSIX time zones, each set for one case by a
 * ScopedTimeZone, then against patterns with letters, widths and quoted text, and last against
 * seconds values that name no moment at all. Each expectation streams its case, so a failure names
 * the row that broke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/foundation/DateFormat.h"
#include "tests/support/TestEnvironment.h"

using foundation::Date;
using foundation::formatDate;

namespace {

constexpr double k0005UTC = 1394323500;  // 2014-03-09 00:05:00 UTC

}  // namespace

TEST(DateFormat, ShowsTheMomentInTheDevicesTimeZone) {
  struct Case {
    const char* zone;
    double seconds;
    const char* text;
  };
  // 84300 seconds is 23 h 25 min, so the third row lands at 23:30 UTC, which is 07:30 on the tenth
  // eight hours east. The -1 row shows that negative seconds count back from 1970 rather than
  // failing.
  const Case cases[] = {
      {"CST-8", k0005UTC, "2014-03-09 08:05:00"},
      {"UTC0", k0005UTC, "2014-03-09 00:05:00"},
      {"CST-8", k0005UTC + 84300, "2014-03-10 07:30:00"},  // 23:30 UTC is the next day here
      {"CST-8", k0005UTC - 0.25, "2014-03-09 08:04:59"},   // a part of a second does not round up
      {"CST-8", 0, "1970-01-01 08:00:00"},
      {"CST-8", -1, "1970-01-01 07:59:59"},
      {"EST5", k0005UTC, "2014-03-08 19:05:00"},
  };
  for (const auto& c : cases) {
    testsupport::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(formatDate(Date{c.seconds}, "yyyy-MM-dd HH:mm:ss"), c.text) << c.zone << " " << c.seconds;
  }
}

TEST(DateFormat, PatternLettersWidthsAndQuotedText) {
  testsupport::ScopedTimeZone zone("CST-8");
  const Date date{k0005UTC};
  const std::pair<const char*, const char*> cases[] = {
      {"yy/M/d H:m:s", "14/3/9 8:5:0"},
      {"yyyy年MM月dd日", "2014年03月09日"},
      {"'at' HH''mm", "at 08'05"},
      {"'yyyy' yyyy", "yyyy 2014"},
      {"HH:mm 'open", "08:05 open"},
      {"", ""},
      {"Q-", "Q-"},
  };
  for (const auto& [pattern, text] : cases) EXPECT_EQ(formatDate(date, pattern), text) << pattern;
}

TEST(DateFormat, ADateThatIsNoMomentGivesNoText) {
  testsupport::ScopedTimeZone zone("UTC0");
  for (double seconds : {std::nan(""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
    EXPECT_EQ(formatDate(Date{seconds}, "yyyy-MM-dd HH:mm:ss"), "") << seconds;
  }
}
