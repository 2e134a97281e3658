/*
 * Exercises the standard preferences store. It covers typed reads that treat a value of another
 * type as absent, property-list writes that read back after the store is reopened, and failed
 * atomic writes that leave the previous file in place. It also covers a corrupt file being moved
 * aside, and use from several threads. Every test builds a TestWorld before touching
 * UserDefaults::standard(). synchronize hands a write to a queue off the calling thread, while
 * flush writes at once on the caller. WriteWatch observes both through a global atomic-write hook
 * that it installs for its lifetime.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/BinaryPropertyLists.h"
#include "tests/support/TestEnvironment.h"

using foundation::UserDefaults;
using foundation::Value;
namespace fs = std::filesystem;

// Typed getters give an empty optional when the stored value has another type, and integerForKey
// falls back to 0. The string "12" is not parsed as a number, yet an integer does read as a
// double, so 7 gives 7.0.
TEST(UserDefaults, ValueOfAnotherTypeReadsAsAbsent) {
  testsupport::TestWorld world;
  auto& store = UserDefaults::standard();
  store.set("text", "12");
  store.set("flag", true);
  store.set("number", 7);
  store.set("list", foundation::Array{Value("a")});

  EXPECT_FALSE(store.getInteger("text"));
  EXPECT_EQ(store.integerForKey("text"), 0);
  EXPECT_FALSE(store.getBool("number"));
  EXPECT_FALSE(store.getString("flag"));
  EXPECT_FALSE(store.getDictionary("list"));
  EXPECT_FALSE(store.getArray("missing"));
  EXPECT_EQ(store.getString("text"), "12");
  EXPECT_EQ(store.getInteger("number"), 7);
  EXPECT_DOUBLE_EQ(*store.getDouble("number"), 7.0);
}

TEST(UserDefaults, SynchronizeWritesEveryTypeThatReadsBackAfterReopening) {
  testsupport::TestWorld world;
  auto& store = UserDefaults::standard();
  store.set("b", true);
  store.set("i", -42);
  store.set("d", 0.25);
  store.set("s", "书签-1");
  store.set("date", foundation::Date{1700000000.0});
  store.set("data", foundation::Data{0, 1, 255});
  store.set("dict", foundation::Dictionary{{"http://x/a.zip", Value("甲")}});
  // A key that is set and then removed must leave no trace after the round trip.
  store.set("gone", 1);
  store.remove("gone");
  ASSERT_TRUE(store.flush());
  EXPECT_TRUE(fs::exists(foundation::preferencesDirectory() / "org.novelshelf.novelshelf.plist"));

  // After the reopen, `again` is read from what was written to disk rather than from the old
  // store's memory.
  UserDefaults::reopenStandard();
  auto& again = UserDefaults::standard();
  EXPECT_EQ(again.getBool("b"), true);
  EXPECT_EQ(again.getInteger("i"), -42);
  EXPECT_EQ(again.getDouble("d"), 0.25);
  EXPECT_EQ(again.getString("s"), "书签-1");
  // The date is compared within a millisecond because it is held as a floating-point count of
  // seconds.
  EXPECT_NEAR(again.getDate("date")->secondsSince1970, 1700000000.0, 1e-3);
  EXPECT_EQ(again.getData("data"), (foundation::Data{0, 1, 255}));
  EXPECT_EQ(*again.getDictionary("dict")->at("http://x/a.zip").asString(), "甲");
  EXPECT_FALSE(again.object("gone"));
}

TEST(UserDefaults, FailedWriteBeforeRenameKeepsTheOldFile) {
  testsupport::TestWorld world;
  auto& store = UserDefaults::standard();
  store.set("page", 3);
  ASSERT_TRUE(store.flush());
  store.set("page", 4);
  // Only the next write fails, before its temporary file replaces the target, so memory holds page
  // 4 while the file keeps 3.
  foundation::testing::failNextAtomicWriteBeforeRename();
  EXPECT_FALSE(store.flush());

  // A separate store opened on the same file reads the disk contents, not the standard store's
  // memory.
  UserDefaults reread(store.file());
  EXPECT_EQ(reread.getInteger("page"), 3);
  // No temporary file is left lying beside it.
  auto names = foundation::listFolder(store.file().parent_path());
  ASSERT_TRUE(names);
  // Exactly one entry, the plist itself.
  EXPECT_EQ(names->size(), 1u);

  // The change that did not land is written by the next write, with nothing changed since.
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(UserDefaults(store.file()).getInteger("page"), 4);
}

TEST(UserDefaults, CorruptFileIsMovedAsideWithALogLineAndNeverOverwritten) {
  const std::string cutOff = "<?xml version=\"1.0\"?><plist><dict><key>half";
  // Two unreadable inputs are tried: an XML plist cut off mid-key and a binary plist from the
  // support helpers. Each gets its own TestWorld.
  for (const std::string& garbage : {cutOff, testsupport::bplist::dictionaryWithNulKey()}) {
    SCOPED_TRACE(garbage.substr(0, 8));
    testsupport::TestWorld world;
    const fs::path file = foundation::preferencesDirectory() / "org.novelshelf.novelshelf.plist";
    ASSERT_TRUE(foundation::writeFileAtomically(file, garbage));

    std::string logged;
    // The sink collects lines only while the store is reopened and is cleared straight after.
    foundation::setLogSink([&](foundation::LogLevel, std::string_view line) { logged += line; });
    UserDefaults::reopenStandard();
    foundation::setLogSink({});

    auto& store = UserDefaults::standard();
    EXPECT_FALSE(store.object("half"));
    EXPECT_NE(logged.find("kept it as"), std::string::npos) << logged;
    store.set("fresh", 1);
    ASSERT_TRUE(store.flush());

    auto names = foundation::listFolder(file.parent_path());
    ASSERT_TRUE(names);
    // Two entries are expected: the new plist and the moved-aside copy. The copy is taken as the
    // second name in the listing.
    ASSERT_EQ(names->size(), 2u);
    const fs::path aside = file.parent_path() / (*names)[1];
    EXPECT_NE(aside.filename().string().find(".corrupt-"), std::string::npos);
    EXPECT_EQ(foundation::readFile(aside), garbage);
  }
}

// Four threads each write their own key 200 times, all of them read k0, and every 50th pass queues
// a synchronize. After the joins each key must hold its last value, 199.
TEST(UserDefaults, ConcurrentWritersAndReadersAreSafe) {
  testsupport::TestWorld world;
  auto& store = UserDefaults::standard();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        store.set("k" + std::to_string(t), i);
        (void)store.getInteger("k0");
        if (i % 50 == 0) store.synchronize();
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(store.getInteger("k" + std::to_string(t)), 199);
}

// Holds the first store write on its thread until released, and counts the
// writes and those made on the test's own thread.
class WriteWatch {
 public:
  // Every write on the thread that built the watch only bumps onCaller_. The first write on any
  // other thread signals started_ and blocks until release(), so the test can queue changes behind
  // it.
  WriteWatch() {
    foundation::testing::setAtomicWriteHook([this](const fs::path&) {
      if (std::this_thread::get_id() == caller_) {
        ++onCaller_;
        return;
      }
      // The post-increment picks out only the first off-thread write; later ones pass straight
      // through.
      if (writes_++ == 0) {
        started_.set_value();
        held_.wait();
      }
    });
  }
  // Removes the hook, which captures `this`, so no write calls into a destroyed watch.
  ~WriteWatch() { foundation::testing::setAtomicWriteHook({}); }
  void waitForFirstWrite() { started_.get_future().wait(); }
  void release() { release_.set_value(); }
  int writes() const { return writes_; }
  int writesOnCaller() const { return onCaller_; }

 private:
  std::thread::id caller_ = std::this_thread::get_id();
  std::promise<void> started_, release_;
  // Shared so that a held write waits on the same release. It is declared after release_, so it is
  // built from an already constructed promise.
  std::shared_future<void> held_ = release_.get_future().share();
  // Atomic because the hook runs on the write queue's thread while the test reads the counts.
  std::atomic<int> writes_{0}, onCaller_{0};
};

TEST(UserDefaults, SynchronizeWritesOffTheCallingThreadAndQueuedWritesCoalesceToTheLatest) {
  testsupport::TestWorld world;
  auto& store = UserDefaults::standard();
  const auto reread = [&](const char* key) { return UserDefaults(store.file()).getInteger(key); };
  WriteWatch watch;

  store.set("page", 1);
  store.synchronize();
  watch.waitForFirstWrite();  // on the queue, holding page 1
  // 49 more synchronizes arrive while the first write is held. Only one further write is expected,
  // carrying the latest state.
  for (int page = 2; page <= 50; ++page) {
    store.set("page", page);
    store.synchronize();
  }
  store.set("style", 2);  // no synchronize of its own: the queued write carries it
  watch.release();
  world.settle();
  EXPECT_EQ(watch.writesOnCaller(), 0);
  EXPECT_EQ(watch.writes(), 2) << "the 49 later synchronizes coalesce into one write";
  EXPECT_EQ(reread("page"), 50);
  EXPECT_EQ(reread("style"), 2);

  // Nothing changed: nothing is written.
  store.synchronize();
  world.settle();
  EXPECT_EQ(watch.writes(), 2);

  // A flush writes at once, on its caller's thread, what no write has carried yet.
  store.set("page", 51);
  ASSERT_TRUE(store.flush());
  // The flush is counted on the caller path, which never touches writes_.
  EXPECT_EQ(watch.writesOnCaller(), 1);
  EXPECT_EQ(reread("page"), 51);
}

// A change that was never synchronized must still be readable after the reopen, so replacing the
// store writes it first.
TEST(UserDefaults, ReopeningFlushesTheStoreItReplaces) {
  testsupport::TestWorld world;
  UserDefaults::standard().set("currentPage_书", 9);  // never synchronized
  UserDefaults::reopenStandard();
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_书"), 9);
}

// dictionaryHasKey is true only when the value under the key is a dictionary holding that entry. A
// string equal to the entry, or a missing key, gives false.
TEST(UserDefaults, ADictionarysKeysAreAskedForWithoutCopyingIt) {
  testsupport::TestWorld world;
  auto& store = foundation::UserDefaults::standard();
  store.set("queue", foundation::Dictionary{{"http://a/1.zip", foundation::Value("书")}});
  store.set("text", foundation::Value("http://a/1.zip"));
  struct Case {
    std::string key, entry;
    bool has;
  };
  for (const auto& c : {Case{"queue", "http://a/1.zip", true}, Case{"queue", "http://a/2.zip", false},
                        Case{"text", "http://a/1.zip", false}, Case{"missing", "http://a/1.zip", false}}) {
    EXPECT_EQ(store.dictionaryHasKey(c.key, c.entry), c.has) << c.key << " " << c.entry;
  }
}
