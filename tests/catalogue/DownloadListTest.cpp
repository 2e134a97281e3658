#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/DownloadListContents.h"
#include "catalogue/DownloadStore.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

using catalogue::DownloadListContents;
using foundation::UserDefaults;
using Titles = std::vector<std::string>;

namespace {

struct DownloadListData : ::testing::Test {
  testsupport::TestWorld world;
  testsupport::ScopedTimeZone zone{"CST-8"};
  UserDefaults& store = UserDefaults::standard();
};

}  // namespace

TEST_F(DownloadListData, SectionsHoldTheTitlesOfTheQueuesAndLeaveOutWhatIsNoTitle) {
  struct Case {
    std::string name;
    std::optional<foundation::Value> downloading, downloaded;
    Titles section0, section1;
  };
  const Case cases[] = {
      {"none stored", std::nullopt, std::nullopt, {}, {}},
      {"both", foundation::Dictionary{{"http://x/1.zip", "甲"}, {"http://x/2.zip", "乙"}},
       foundation::Dictionary{{"http://x/3.zip", "丙"}}, {"甲", "乙"}, {"丙"}},
      {"one book under two addresses", std::nullopt,
       foundation::Dictionary{{"http://x/3.zip", "丙"}, {"http://y/3.zip", "丙"}}, {}, {"丙", "丙"}},
      {"values that are no title", foundation::Dictionary{{"http://x/1.zip", 5}, {"http://x/2.zip", "乙"}},
       foundation::Dictionary{{"http://x/3.zip", foundation::Array{"丙"}}}, {"乙"}, {}},
      {"queues of another type", foundation::Value(foundation::Array{"甲"}), foundation::Value("丙"), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.remove(catalogue::kDownloadingQueueKey);
    store.remove(catalogue::kDownloadedQueueKey);
    if (c.downloading) store.set(catalogue::kDownloadingQueueKey, *c.downloading);
    if (c.downloaded) store.set(catalogue::kDownloadedQueueKey, *c.downloaded);
    const auto contents = DownloadListContents::fromStore();
    EXPECT_EQ(contents.downloading(), c.section0);
    EXPECT_EQ(contents.downloaded(), c.section1);
    EXPECT_EQ(contents.rowCount(0), static_cast<int>(c.section0.size()));
    EXPECT_EQ(contents.rowCount(1), static_cast<int>(c.section1.size()));
    if (!c.section1.empty()) EXPECT_EQ(contents.titleAt(1, 0), c.section1[0]);
    // Places that are not there.
    EXPECT_EQ(contents.titleAt(1, static_cast<int>(c.section1.size())), std::nullopt);
    EXPECT_EQ(contents.titleAt(0, -1), std::nullopt);
    EXPECT_EQ(contents.titleAt(2, 0), std::nullopt);
    EXPECT_EQ(contents.rowCount(2), 0);
  }
}

TEST_F(DownloadListData, ProgressAndTimeTextsFromStoredValuesOfAnyKind) {
  struct Case {
    std::string name;
    std::optional<foundation::Value> progress, time;
    std::string progressText, timeText;
  };
  const Case cases[] = {
      {"finished", foundation::Value(1.0), foundation::Value(foundation::Date{1394323500}), "100.00%",
       "2014-03-09 08:05:00"},
      {"a quarter", foundation::Value(0.25), std::nullopt, "25.00%", ""},
      {"rounded to two places", foundation::Value(0.123456), std::nullopt, "12.35%", ""},
      {"nothing stored", std::nullopt, std::nullopt, "0.00%", ""},
      {"a whole number", foundation::Value(1), std::nullopt, "100.00%", ""},
      {"of another type", foundation::Value("0.5"), foundation::Value("2014-03-09"), "0.00%", ""},
      {"no finite number", foundation::Value(std::nan("")), foundation::Value(true), "0.00%", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.remove(catalogue::progressKey("书"));
    store.remove(catalogue::downloadTimeKey("书"));
    if (c.progress) store.set(catalogue::progressKey("书"), *c.progress);
    if (c.time) store.set(catalogue::downloadTimeKey("书"), *c.time);
    EXPECT_EQ(catalogue::downloadProgressText("书"), c.progressText);
    EXPECT_EQ(catalogue::downloadTimeText("书"), c.timeText);
  }
}
