/*
 * Checks how UsageAnalytics holds online parameters and decides on reporting. Parameters come from
 * a property list in the preferences directory, but only when refreshOnlineParameters() reads it;
 * onlineParameter() answers from what the last refresh kept. Unreadable sources keep the last
 * parameters, and those parameters come back after a change of home. Refreshes may run on one
 * thread while others read. The fixture's TestWorld gives the tests a home, which the test on kept
 * parameters switches away from and back to.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "components/UsageAnalytics.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A string parameter used as the sample in several tests; its value is only compared, never
// fetched.
constexpr const char* kBaseURLParameter = "ONLINE_CITY_PRE_URL_V3";

std::filesystem::path parametersFile() { return foundation::preferencesDirectory() / "online-parameters.plist"; }

// ASSERT_TRUE in a void helper returns only from the helper, so a failed write is reported but the
// calling test goes on.
void writeParameters(const foundation::Value& value) {
  // The folders are made first, so the write also works in a home that has no preferences
  // directory yet.
  foundation::makeFolders(foundation::preferencesDirectory());
  ASSERT_TRUE(foundation::writePropertyListFile(parametersFile(), value));
}

class UsageAnalyticsTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
};

TEST_F(UsageAnalyticsTest, ParametersArriveOnlyWithARefresh) {
  // Nothing has been refreshed yet, so no parameter answers.
  EXPECT_FALSE(UsageAnalytics::onlineParameter(kBaseURLParameter));
  writeParameters(foundation::Dictionary{{kBaseURLParameter, "http://mirror.example/tovrelle/"}, {"count", 3}});
  // The file now exists, but the earlier value is still what counts until a refresh reads it.
  EXPECT_FALSE(UsageAnalytics::onlineParameter(kBaseURLParameter)) << "read at the refresh, not before";

  UsageAnalytics::refreshOnlineParameters();
  EXPECT_EQ(UsageAnalytics::onlineParameter(kBaseURLParameter), "http://mirror.example/tovrelle/");
  // "count" holds the integer 3, so it is not kept as a parameter.
  EXPECT_FALSE(UsageAnalytics::onlineParameter("count")) << "only strings are parameters";
  EXPECT_FALSE(UsageAnalytics::onlineParameter("missing"));

  writeParameters(foundation::Dictionary{{kBaseURLParameter, "http://other.example/"}});
  // A rewritten file changes nothing until the next refresh, at the line below.
  EXPECT_EQ(UsageAnalytics::onlineParameter(kBaseURLParameter), "http://mirror.example/tovrelle/");
  UsageAnalytics::refreshOnlineParameters();
  EXPECT_EQ(UsageAnalytics::onlineParameter(kBaseURLParameter), "http://other.example/");
}

TEST_F(UsageAnalyticsTest, AnUnreadableSourceKeepsTheLastParameters) {
  // Seeds "a" = "1"; every case below must leave that value in place.
  writeParameters(foundation::Dictionary{{"a", "1"}});
  UsageAnalytics::refreshOnlineParameters();

  struct Case {
    const char* what;
    std::string content;  // empty: no file at all
  };
  const Case cases[] = {
      {"missing file", ""},
      {"not a property list", "<?xml version=\"1.0\"?><plist><dict><key>a</key>"},
      {"array root", foundation::propertyListToXml(foundation::Array{"a", "2"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no file; the "missing file" case writes nothing after this.
    foundation::removeAll(parametersFile());
    if (!c.content.empty()) {
      ASSERT_TRUE(foundation::writeFileAtomically(parametersFile(), c.content));
    }
    UsageAnalytics::refreshOnlineParameters();
    EXPECT_EQ(UsageAnalytics::onlineParameter("a"), "1");
  }

  // A readable but empty dictionary does replace the parameters, unlike the three cases above.
  writeParameters(foundation::Dictionary{});
  UsageAnalytics::refreshOnlineParameters();
  EXPECT_FALSE(UsageAnalytics::onlineParameter("a")) << "an empty dictionary clears them";
}

TEST_F(UsageAnalyticsTest, TheLastParametersOutliveTheProcess) {
  writeParameters(foundation::Dictionary{{kBaseURLParameter, "http://kept.example/"}});
  UsageAnalytics::refreshOnlineParameters();
  // After this only the component's own kept copy can give the value back.
  foundation::removeAll(parametersFile());

  // A next launch, as far as the component can tell: its memory is of another
  // home until it meets this one again, and only the kept copy remains.
  testsupport::TempFolder elsewhere;
  foundation::setHomeDirectory(elsewhere.path());
  EXPECT_FALSE(UsageAnalytics::onlineParameter(kBaseURLParameter));
  // Back at the first home, with the file gone, the answer can only come from the kept copy.
  foundation::setHomeDirectory(world.home());
  EXPECT_EQ(UsageAnalytics::onlineParameter(kBaseURLParameter), "http://kept.example/");
}

TEST_F(UsageAnalyticsTest, ReportingNeedsAWellFormedKeyAndNeverLogsIt) {
  std::vector<std::string> lines;
  // Every log line is collected so that the rejected key can be searched for below.
  foundation::setLogSink([&](foundation::LogLevel, std::string_view line) { lines.emplace_back(line); });
  // Twenty-four hexadecimal digits are accepted.
  UsageAnalytics::beginReporting("0123456789abcdef01234567");
  EXPECT_TRUE(UsageAnalytics::isReporting());
  UsageAnalytics::beginReporting("0123456789abcdef01234567");  // started anew after every list
  EXPECT_TRUE(UsageAnalytics::isReporting());

  const std::string badKey = "SECRET-not-a-hex-key-123";
  // A key that is not hexadecimal stops reporting, even after a good start.
  UsageAnalytics::beginReporting(badKey);
  EXPECT_FALSE(UsageAnalytics::isReporting());
  // The sink is reset before checking: its lambda refers to the local `lines`, which must not
  // receive lines after the test ends.
  foundation::setLogSink({});
  // At least one line must have been logged, otherwise the search for the key proves nothing.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST_F(UsageAnalyticsTest, RefreshesAndReadsFromManyThreads) {
  writeParameters(foundation::Dictionary{{"p", "one"}});
  UsageAnalytics::refreshOnlineParameters();
  std::vector<std::thread> threads;
  std::atomic<int> odd{0};
  // Four threads read 200 times each; thread 0 also refreshes on every 20th pass, so 10 refreshes
  // in all.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (t == 0 && i % 20 == 0) UsageAnalytics::refreshOnlineParameters();
        auto value = UsageAnalytics::onlineParameter("p");
        // A read counts as odd if it is empty or holds neither written value.
        if (!value || (*value != "one" && *value != "two")) ++odd;
      }
    });
  }
  // The file changes while the threads run, so a refresh may see either "one" or "two".
  writeParameters(foundation::Dictionary{{"p", "two"}});
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(odd, 0);
  // One last refresh after the joins must see "two".
  UsageAnalytics::refreshOnlineParameters();
  EXPECT_EQ(UsageAnalytics::onlineParameter("p"), "two");
}

}  // namespace
