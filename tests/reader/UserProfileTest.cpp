/*
 * Checks UserProfile's static settings, which are kept in the standard UserDefaults store. These
 * are the current book tag, a per-book spine, page, text size and reload flag under keys ending in
 * that tag, the read style index, and the download queues. The spine and page setters only reach
 * the store at sync, while the getters read the store. After world.settle(), a second UserDefaults
 * opened on the same file shows what actually reached the disk.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "reader/UserProfile.h"
#include "tests/support/TestEnvironment.h"

using foundation::UserDefaults;

namespace {

// Each test starts as a fresh launch on a device without any stored state.
class UserProfileTest : public ::testing::Test {
 protected:
  // The reset runs on both sides so that no tag or staged value leaks into or out of another test.
  void SetUp() override { UserProfile::resetForLaunch(); }
  void TearDown() override { UserProfile::resetForLaunch(); }
  testsupport::TestWorld world;
  UserDefaults& store() { return UserDefaults::standard(); }
};

}  // namespace

TEST_F(UserProfileTest, BookTagBeforeAnyBookIsTheNoBookTag) {
  // Before any setBookTag the tag reads "100000", the same suffix that sync uses when no book was
  // chosen.
  EXPECT_EQ(UserProfile::bookTag(), "100000");
  UserProfile::setBookTag("山城");
  EXPECT_EQ(UserProfile::bookTag(), "山城");
  // Reaches the disk through the store's writer.
  world.settle();
  // A fresh store read from the file sees only what was written to disk, not the live store's
  // memory.
  UserDefaults reread(store().file());
  EXPECT_EQ(reread.getString("currentBookTag"), "山城");
}

TEST_F(UserProfileTest, FirstOpenStartsAtTheBeginningWithTheDeviceTextSize) {
  struct Case {
    const char* device;
    int32_t size;
  };
  // Phones default to size 17 and the tablet to 21. Each case uses a new tag per device, so no
  // stored size applies, while 甲 keeps its 25.
  for (const Case& c : {Case{"phone", 17}, Case{"phone568", 17}, Case{"tablet", 21}}) {
    testsupport::ScopedDevice device(c.device);
    UserProfile::setBookTag("甲");
    UserProfile::setUserCurrentTextSize(25);
    UserProfile::setBookTag(std::string("乙-") + c.device);
    EXPECT_EQ(UserProfile::userCurrentSpine(), 0);
    EXPECT_EQ(UserProfile::userCurrentPage(), 0);
    EXPECT_EQ(UserProfile::userCurrentTextSize(), c.size) << c.device;
    UserProfile::setBookTag("甲");
    EXPECT_EQ(UserProfile::userCurrentTextSize(), 25);
  }
}

TEST_F(UserProfileTest, PositionReachesTheStoreOnlyAtSync) {
  UserProfile::setBookTag("书");
  UserProfile::setUserCurrentSpine(3);
  UserProfile::setUserCurrentPage(7);
  // Before sync, the getters still return the store's 0 and not the staged 3 and 7.
  EXPECT_EQ(UserProfile::userCurrentSpine(), 0);
  EXPECT_EQ(UserProfile::userCurrentPage(), 0);
  EXPECT_FALSE(store().object("currentSpine_书"));

  UserProfile::setShouldReload(true);
  UserProfile::sync();
  world.settle();
  UserDefaults reread(store().file());
  EXPECT_EQ(reread.getInteger("currentSpine_书"), 3);
  EXPECT_EQ(reread.getInteger("currentPage_书"), 7);
  // The text size was never set, yet sync writes the default.
  EXPECT_EQ(reread.getInteger("currentTextSize_书"), 17);
  EXPECT_EQ(reread.getBool("shouldReload_书"), true);
  EXPECT_EQ(UserProfile::userCurrentSpine(), 3);
}

TEST_F(UserProfileTest, SyncBeforeAnyBookWritesTheLaunchValuesUnderTheNoBookTag) {
  store().set("currentBookTag", "旧书");  // stored by an earlier launch: not loaded
  UserProfile::sync();
  // This reads the live store without settling, so the values need not have reached the disk yet.
  EXPECT_EQ(store().getInteger("currentSpine_100000"), 0);
  EXPECT_EQ(store().getInteger("currentPage_100000"), 0);
  EXPECT_EQ(store().getInteger("currentTextSize_100000"), 17);
  EXPECT_EQ(store().getBool("shouldReload_100000"), false);
  EXPECT_FALSE(store().object("currentSpine_旧书"));
}

TEST_F(UserProfileTest, StoredValuesOfAnotherTypeReadAsAbsent) {
  UserProfile::setBookTag("书");
  // A string and a bool stored where integers are expected read as absent, giving 0, 0 and the
  // default 17.
  store().set("currentSpine_书", "4");
  store().set("currentPage_书", true);
  store().set("currentTextSize_书", "29");
  EXPECT_EQ(UserProfile::userCurrentSpine(), 0);
  EXPECT_EQ(UserProfile::userCurrentPage(), 0);
  EXPECT_EQ(UserProfile::userCurrentTextSize(), 17);
}

TEST_F(UserProfileTest, StyleIndexIsStoredAtOnceAndReadWithinTheTable) {
  EXPECT_EQ(UserProfile::userReadStyleIndex(), 0);
  UserProfile::setUserReadStyleIndex(7);
  world.settle();
  EXPECT_EQ(UserDefaults(store().file()).getInteger("userReadStyle"), 7);
  EXPECT_EQ(UserProfile::userReadStyleIndex(), 7);
  // Values above 7, negative values and 2^40 must all come back as an index from 0 to 7.
  for (int64_t bad : {8LL, 100LL, -1LL, 1LL << 40}) {
    store().set("userReadStyle", static_cast<long long>(bad));
    const int32_t index = UserProfile::userReadStyleIndex();
    EXPECT_GE(index, 0) << bad;
    EXPECT_LE(index, 7) << bad;
  }
}

TEST_F(UserProfileTest, InitDownloadQueueKeepsExistingQueues) {
  // The existing downloading queue keeps its one entry, and the downloaded queue is created empty.
  store().set("downloadingQueue", foundation::Dictionary{{"http://h/a.zip", foundation::Value("甲")}});
  UserProfile::initDownloadQueue();
  EXPECT_EQ(store().getDictionary("downloadingQueue")->size(), 1u);
  EXPECT_TRUE(store().getDictionary("downloadedQueue")->empty());
}

TEST_F(UserProfileTest, RememberingAnUnchangedPlaceWritesNothing) {
  std::atomic<int> writes{0};
  // Counts every atomic file write, so repeated syncs show up as extra writes.
  foundation::testing::setAtomicWriteHook([&](const std::filesystem::path&) { ++writes; });
  const auto remember = [](int32_t page) {
    UserProfile::setBookTag("书");
    UserProfile::setUserCurrentSpine(2);
    UserProfile::setUserCurrentPage(page);
    UserProfile::setUserCurrentTextSize(19);
    UserProfile::sync();
  };
  remember(4);
  world.settle();
  const int first = writes;
  EXPECT_GE(first, 1);
  // Three syncs of an unchanged place must add no write. Changing the page to 5 must add exactly
  // one.
  for (int draw = 0; draw < 3; ++draw) remember(4);  // the three page views drawing the same place
  world.settle();
  EXPECT_EQ(writes, first);
  remember(5);
  world.settle();
  EXPECT_EQ(writes, first + 1);
  // The hook is cleared before the test ends so that later tests' writes are not counted here.
  foundation::testing::setAtomicWriteHook({});
  EXPECT_EQ(UserDefaults(store().file()).getInteger("currentPage_书"), 5);
}
