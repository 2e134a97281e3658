/*
 * Tests DownloadQueue end to end against a local ArchiveServer: queuing, fetching, filing into the
 * downloaded queue, unpacking, resuming at launch, cancelling, failing and the size limit. Each
 * test builds its own FetchQueue and BookUnpacker for the queue under test, plus a
 * RecordingObserver registered as the badge observer in the role of the tab bar. Further observers
 * play the book rows, one per download. Queues, progress, times and resumed-launch counts live in
 * the standard UserDefaults. Tests check what reached disk by reopening that store or by reading
 * its file through a second UserDefaults, and a log sink collects lines so messages can be
 * counted.
 */
#include <gtest/gtest.h>

#include <regex>

#include "catalogue/BookFiles.h"
#include "catalogue/BookUnpacker.h"
#include "catalogue/CityBook.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/DownloadStore.h"
#include "components/FetchQueue.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/CurrentDate.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/catalogue/ArchiveServer.h"
#include "tests/catalogue/BookArchives.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using namespace catalogue;
using foundation::UserDefaults;

namespace {

// A book list row and its screen, or the tab bar, as the download sees them.
struct RecordingObserver : DownloadObserver {
  // Each callback only records, so the tests can check how often, in what order and with what
  // title the queue reported.
  void downloadBadgeChanged(const std::optional<std::string>& badge) override { badges.push_back(badge); }
  void downloadStarted() override { ++started; }
  void downloadButtonTitleChanged(const std::string& title) override { titles.push_back(title); }
  void downloadFailed(const std::string& title) override { failures.push_back(title); }
  void downloadCancelled(const std::string& title) override { cancellations.push_back(title); }
  void downloadRestarted() override { ++restarts; }
  void booksUnpacked() override { ++unpacked; }

  std::vector<std::optional<std::string>> badges;
  int started = 0;
  std::vector<std::string> titles;
  std::vector<std::string> failures;
  std::vector<std::string> cancellations;
  int restarts = 0;
  int unpacked = 0;
};

// Writes a zip of a generated book with the given number of chapters into a temporary folder and
// returns its bytes. The folder is removed on return, but the bytes stay.
std::string archiveBytes(const std::string& title, int chapters = 3) {
  testsupport::TempFolder dir;
  EXPECT_TRUE(testsupport::writeArchive(dir.path() / "a.zip", testsupport::bookFiles(title, chapters)));
  return *foundation::readFile(dir.path() / "a.zip");
}

// The queue is declared after the fetch queue and unpacker it is built on, so it is destroyed
// before them.
class Downloads : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every log line is kept in `logged`, so tests can count exact messages such as "download
    // error!".
    foundation::setLogSink([this](foundation::LogLevel, std::string_view line) { logged.emplace_back(line); });
    // The tab-bar observer receives the badge changes of every download, whichever row started it.
    queue.setBadgeObserver(tabBar);
  }
  void TearDown() override {
    world.settle();  // unpacking runs still going end before the queue and unpacker go
    foundation::setLogSink({});
  }

  std::shared_ptr<RecordingObserver> row() { return std::make_shared<RecordingObserver>(); }
  // A book counts as unpacked when spine.plist in its folder is a non-empty array; a missing or
  // unreadable file gives false.
  bool bookIsOnDisk(const std::string& title) {
    auto spine = foundation::readPropertyListFile(bookFolder(title) / "spine.plist");
    return spine && spine->asArray() && !spine->asArray()->empty();
  }
  // An unlistable caches folder reads as empty, so a comparison fails instead of throwing.
  std::vector<std::string> cachesListing() {
    return foundation::listFolder(foundation::cachesDirectory()).value_or(std::vector<std::string>{});
  }

  testsupport::TestWorld world;
  ArchiveServer server;
  FetchQueue fetches;
  BookUnpacker unpacker;
  DownloadQueue queue{fetches, unpacker};
  std::shared_ptr<RecordingObserver> tabBar = std::make_shared<RecordingObserver>();
  std::vector<std::string> logged;
};

}  // namespace

TEST_F(Downloads, AWholeDownloadIsQueuedFetchedFiledAndUnpacked) {
  const std::string url = server.url("/books/hlm.zip");
  server.put("hlm.zip", archiveBytes("红楼梦"));
  // "红楼梦" is marked as deleted; a finished download of it must leave only "西游记" in the list.
  UserDefaults::standard().set("deletedBooks", foundation::Array{"红楼梦", "西游记"});
  auto cell = row();
  CityBook book;
  book.setUrl(url);
  book.setName("红楼梦");

  // The checks that follow are made before any fetch is waited on: the row was told it started,
  // the URL is queued, a time is stored and the badge reads "1".
  queue.download(book, cell);
  EXPECT_EQ(cell->started, 1);
  EXPECT_EQ(downloadingQueue(), (foundation::Dictionary{{url, "红楼梦"}}));
  EXPECT_TRUE(UserDefaults::standard().getDate(downloadTimeKey("红楼梦")));
  ASSERT_EQ(tabBar->badges, (std::vector<std::optional<std::string>>{"1"}));

  ASSERT_TRUE(world.runUntil([&] { return cell->unpacked > 0; }));
  EXPECT_TRUE(cell->failures.empty());
  EXPECT_TRUE(downloadingQueue().empty());
  EXPECT_EQ(downloadedQueue(), (foundation::Dictionary{{url, "红楼梦"}}));
  EXPECT_EQ(storedProgress("红楼梦"), 1.0f);
  // The row's button titles are progress texts ending at "100.00%", followed by kUnpackingTitle.
  ASSERT_GE(cell->titles.size(), 2u);
  EXPECT_EQ(cell->titles.back(), kUnpackingTitle);
  EXPECT_EQ(cell->titles[cell->titles.size() - 2], "100.00%");
  for (std::size_t i = 0; i + 1 < cell->titles.size(); ++i)
    EXPECT_TRUE(std::regex_match(cell->titles[i], std::regex(R"(\d{1,3}\.\d\d%)"))) << cell->titles[i];
  EXPECT_EQ(tabBar->badges.back(), std::nullopt);
  EXPECT_TRUE(bookIsOnDisk("红楼梦"));
  // Only the books folder is left in the caches; the downloaded archive has been removed.
  EXPECT_EQ(cachesListing(), std::vector<std::string>{"books"}) << "the archive is gone";
  EXPECT_EQ(UserDefaults::standard().getArray("deletedBooks"), foundation::Array{"西游记"});
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "downloading..."), 1);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "download done!"), 1);
  // What is filed survives the process.
  UserDefaults::reopenStandard();
  EXPECT_EQ(downloadedQueue(), (foundation::Dictionary{{url, "红楼梦"}}));
}

TEST_F(Downloads, ABookAlreadyQueuedOrDownloadedOnlyDisablesTheButton) {
  const std::string downloading = server.url("/books/a.zip"), downloaded = server.url("/books/b.zip");
  storeDownloadingQueue({{downloading, "A"}});
  storeDownloadedQueue({{downloaded, "B"}});
  auto first = row(), second = row();
  // Both URLs are already queued, so each row is told it started, but no fetch, badge or request
  // follows.
  queue.download(downloading, "A", first);
  queue.download(downloaded, "B", second);
  world.settle();
  EXPECT_EQ(first->started + second->started, 2);
  EXPECT_EQ(queue.pendingCount(), 0);
  EXPECT_TRUE(tabBar->badges.empty());
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(Downloads, UnfinishedDownloadsAreResumedAtLaunchWithoutBadge) {
  server.put("a.zip", archiveBytes("甲"));
  server.put("b.zip", archiveBytes("乙"));
  const std::string a = server.url("/books/a.zip"), b = server.url("/books/b.zip");
  storeDownloadingQueue({{a, "甲"}, {b, "乙"}});
  // Synchronized, then reopened, so the queue is read as a new process would find it.
  UserDefaults::standard().synchronize();
  UserDefaults::reopenStandard();  // as a new process finds it

  queue.continueDownload();
  EXPECT_EQ(queue.pendingCount(), 2);
  ASSERT_TRUE(world.runUntil([&] { return bookIsOnDisk("甲") && bookIsOnDisk("乙"); }));
  EXPECT_TRUE(downloadingQueue().empty());
  EXPECT_EQ(downloadedQueue(), (foundation::Dictionary{{a, "甲"}, {b, "乙"}}));
  EXPECT_EQ(storedProgress("乙"), 1.0f);
  // Resumed downloads set no badge and log no "downloading...".
  EXPECT_TRUE(tabBar->badges.empty());
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "downloading..."), 0);
}

TEST_F(Downloads, ResumingARunningDownloadRestartsItAndTheRestartedFetchOwnsIt) {
  server.put("slow.zip", archiveBytes("慢书"));
  const std::string url = server.url("/held/slow.zip");
  auto cell = row();
  queue.download(url, "慢书", cell);
  // Waits until the first request is in flight on the held path.
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals("slow.zip") == 1; }));

  // Resuming while the fetch runs restarts it: the row counts one restart and gets no failure, and
  // the URL stays queued.
  queue.continueDownload();  // back to the foreground
  ASSERT_TRUE(world.runUntil([&] { return cell->restarts == 1; }));
  EXPECT_EQ(downloadingQueue(), (foundation::Dictionary{{url, "慢书"}})) << "the restarted fetch still owns it";
  EXPECT_TRUE(cell->failures.empty());

  // The second arrival is the restarted fetch; only after it is in flight is the path released.
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals("slow.zip") == 2; }));
  server.release("slow.zip");
  ASSERT_TRUE(world.runUntil([&] { return bookIsOnDisk("慢书"); }));
  EXPECT_TRUE(downloadingQueue().empty());
  EXPECT_EQ(downloadedQueue(), (foundation::Dictionary{{url, "慢书"}}));
}

TEST_F(Downloads, CancelAllEmptiesTheQueueAndEveryRowOffersTheDownloadAgain) {
  server.put("a.zip", archiveBytes("甲"));
  server.put("b.zip", archiveBytes("乙"));
  server.put("c.zip", archiveBytes("丙"));
  const std::string running = server.url("/held/a.zip"), waiting = server.url("/held/b.zip"),
                    third = server.url("/held/c.zip");
  auto first = row(), second = row(), last = row();
  // Started in the order a, c, b; the badge counts all three.
  queue.download(running, "甲", first);
  queue.download(third, "丙", last);
  queue.download(waiting, "乙", second);
  ASSERT_EQ(tabBar->badges.back(), "3");
  // Only a.zip and c.zip are awaited; b.zip's fetch need not have begun.
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals("a.zip") == 1 && server.arrivals("c.zip") == 1; }));
  // On disk as they are queued, for the next launch to resume should this process end.
  EXPECT_TRUE(world.runUntil([] {
    const UserDefaults onDisk(UserDefaults::standard().file());
    return onDisk.getDictionary(kDownloadingQueueKey).value_or(foundation::Dictionary{}).size() == 3;
  }));

  // Cancelling empties the queue and the badge at once; each row's cancellation callback can come
  // later.
  queue.cancelAllDownloads();
  EXPECT_TRUE(downloadingQueue().empty());
  EXPECT_EQ(tabBar->badges.back(), std::nullopt);
  ASSERT_TRUE(world.runUntil(
      [&] { return first->cancellations.size() + second->cancellations.size() + last->cancellations.size() == 3; }));
  // A cancelled row is given kDownloadErrorTitle as its button title through downloadCancelled,
  // not through downloadFailed.
  EXPECT_EQ(first->cancellations, std::vector<std::string>{kDownloadErrorTitle});
  EXPECT_TRUE(first->failures.empty() && second->failures.empty() && last->failures.empty()) << "no failure to show";
  EXPECT_TRUE(downloadingQueue().empty());
  EXPECT_TRUE(downloadedQueue().empty());
  EXPECT_EQ(tabBar->badges.back(), std::nullopt);
  // Without waiting for the store's flush: a cancelled download never comes back at the next launch.
  EXPECT_TRUE(world.runUntil([] {
    const UserDefaults onDisk(UserDefaults::standard().file());
    return onDisk.getDictionary(kDownloadingQueueKey).value_or(foundation::Dictionary{}).empty();
  }));
  UserDefaults::reopenStandard();
  EXPECT_TRUE(downloadingQueue().empty()) << "the empty queue reached the disk";
  // The held requests are released only after cancelling; with no books folder afterwards, nothing
  // they brought was unpacked.
  for (const char* name : {"a.zip", "b.zip", "c.zip"}) server.release(name);
  world.settle();
  EXPECT_FALSE(fs::exists(booksFolder()));
}

TEST_F(Downloads, AFailedOrUnusableDownloadTakesTheErrorPathAndFilesNothing) {
  struct Case {
    std::string label;
    std::string title;
    std::string path;
    bool fetched;
  };
  server.put("book.zip", archiveBytes("书"));
  server.put("empty.zip", "");
  // `fetched` says whether the server must see a request. The titles ".", "..", "a/b", "" and 300
  // characters cannot name a file and are refused before fetching. A 253-character title is
  // fetched, but 253 plus ".zip" makes 257 characters, and the download then fails.
  const Case cases[] = {
      {"server says 404", "失踪", "/books/missing.zip", true},
      {"empty body", "空", "/books/empty.zip", true},
      {"title '.'", ".", "/books/book.zip", false},
      {"title '..'", "..", "/books/book.zip", false},
      {"title 'a/b'", "a/b", "/books/book.zip", false},
      {"empty title", "", "/books/book.zip", false},
      {"title too long for a name", std::string(300, 'x'), "/books/book.zip", false},
      {"title too long with .zip", std::string(253, 'y'), "/books/book.zip", true},
      {"no URL", "书", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // An empty path stands for a download with no URL at all.
    const std::string url = c.path.empty() ? "" : server.url(c.path);
    const int requestsBefore = server.requests();
    // The caches tree is taken before each case and compared after settling: a failure must leave
    // no file behind.
    const auto homeBefore = testsupport::treeOf(foundation::homeDirectory() / "Library" / "Caches");
    auto cell = row();
    logged.clear();
    queue.download(url, c.title, cell);
    // Waits for either callback, so a wrong cancel ends the wait and fails the checks instead of
    // timing out.
    ASSERT_TRUE(world.runUntil([&] { return !cell->failures.empty() || !cell->cancellations.empty(); }));
    EXPECT_EQ(cell->failures, std::vector<std::string>{kDownloadErrorTitle});
    EXPECT_TRUE(cell->cancellations.empty()) << "a failure is no cancel";
    EXPECT_EQ(cell->unpacked, 0);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "download error!"), 1);
    EXPECT_EQ(server.requests() - requestsBefore, c.fetched ? 1 : 0);
    EXPECT_TRUE(downloadingQueue().empty());
    EXPECT_TRUE(downloadedQueue().empty());
    EXPECT_EQ(tabBar->badges.back(), std::nullopt);
    world.settle();
    EXPECT_EQ(testsupport::treeOf(foundation::homeDirectory() / "Library" / "Caches"), homeBefore);
  }
}

TEST_F(Downloads, TheSizeLimitSettingIsTakenOnlyAsAWholeCountOfBytes) {
  struct Case {
    const char* setting;  // the value in the configuration, or nothing
    std::int64_t limit;
  };
  // Only a positive whole count up to a bound is taken: "1e15" passes as 1000000000000000 and
  // "2e15" does not. Zero, negatives, fractions and a quoted string fall back to
  // kDefaultDownloadSizeLimit.
  const Case cases[] = {
      {nullptr, kDefaultDownloadSizeLimit},
      {"1", 1},
      {"4096", 4096},
      {"1e15", 1000000000000000},
      {"0", kDefaultDownloadSizeLimit},  // would refuse every archive
      {"-4096", kDefaultDownloadSizeLimit},
      {"0.5", kDefaultDownloadSizeLimit},
      {"2e15", kDefaultDownloadSizeLimit},  // past what a download can be
      {"\"4096\"", kDefaultDownloadSizeLimit},  // no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "absent");
    // An absent setting is written as an empty JSON object, so the file always exists when the
    // config is reloaded.
    const std::string config = c.setting ? std::string("{\"downloadSizeLimit\": ") + c.setting + "}" : "{}";
    ASSERT_TRUE(foundation::writeFileAtomically(world.home() / "config.json", config));
    foundation::Config::reload();
    EXPECT_EQ(downloadSizeLimit(), c.limit);
  }
  // The config file is removed and reloaded, so later tests see the default limit.
  fs::remove(world.home() / "config.json");
  foundation::Config::reload();
}

TEST_F(Downloads, AnArchiveOverTheSizeLimitEndsAsADownloadErrorAndLeavesTheQueue) {
  // The limit is a setting; the server announces the length of one archive
  // and not of the other, so curl's own check and the count of received bytes
  // are both tried.
  ASSERT_TRUE(foundation::writeFileAtomically(world.home() / "config.json", "{\"downloadSizeLimit\": 4096}"));
  foundation::Config::reload();
  ASSERT_EQ(downloadSizeLimit(), 4096);
  // 64 KiB of 'z' is both over the 4096-byte limit and no archive at all; the next assert makes
  // sure the small archive is under it.
  server.put("big.zip", std::string(64 * 1024, 'z'));
  server.put("fits.zip", archiveBytes("小", 1));
  ASSERT_LE(archiveBytes("小", 1).size(), 4096u);
  struct Case {
    const char* path;
    const char* title;
    bool arrives;
  };
  for (const Case& c : {Case{"/books/big.zip", "大", false}, Case{"/chunked/big.zip", "大块", false},
                        Case{"/books/fits.zip", "小", true}}) {
    SCOPED_TRACE(c.path);
    const std::string url = server.url(c.path);
    auto cell = row();
    logged.clear();
    queue.download(url, c.title, cell);
    ASSERT_TRUE(world.runUntil([&] { return !cell->failures.empty() || cell->unpacked > 0; }));
    // Whether it arrives or fails, the URL must leave the downloading queue.
    EXPECT_FALSE(downloadingQueue().contains(url));
    // The log says why, for whoever set the limit.
    EXPECT_EQ(std::count(logged.begin(), logged.end(),
                         "the archive of " + std::string(c.title) + " is larger than the download size limit"),
              c.arrives ? 0 : 1);
    if (c.arrives) {
      EXPECT_TRUE(cell->failures.empty());
      EXPECT_TRUE(bookIsOnDisk(c.title));
    } else {
      // "下载错误" is checked as literal text here, where other tests use kDownloadErrorTitle.
      EXPECT_EQ(cell->failures, std::vector<std::string>{"下载错误"});
      EXPECT_FALSE(downloadedQueue().contains(url));
    }
  }
  world.settle();
  // Neither an archive nor a half-written one is left behind.
  EXPECT_EQ(cachesListing(), std::vector<std::string>{"books"});
  foundation::Config::reload();
}

TEST_F(Downloads, ADownloadThatNeverArrivesIsGivenUpAfterThreeLaunches) {
  // Each launch resumes it, and the process is ended before it arrives (the
  // server holds it): at the fourth launch it fails and leaves the queue.
  const std::string url = server.url("/held/never.zip");
  storeDownloadingQueue({{url, "永不"}});
  // Launches 1 to 3 each resume and count; at launch 4 the download fails and leaves the queue.
  for (int launch = 1; launch <= 4; ++launch) {
    SCOPED_TRACE(launch);
    UserDefaults::reopenStandard();  // as a new process finds the store
    {
      // A fetch queue and download queue per launch; leaving the block destroys them with the
      // fetch unfinished, as the end of a process would.
      FetchQueue launchFetches;
      DownloadQueue launchQueue(launchFetches, unpacker);
      launchQueue.continueDownload();
      // On disk before the fetch starts: a download that ends the process still counts this launch.
      const auto resumedOnDisk =
          UserDefaults(UserDefaults::standard().file()).getDictionary("downloadResumedLaunches").value_or(foundation::Dictionary{});
      if (launch < 4) {
        // The count on disk equals the number of this launch for launches 1 to 3.
        EXPECT_EQ(resumedOnDisk.contains(url) ? resumedOnDisk.at(url).asInteger() : std::nullopt, launch);
      } else {
        EXPECT_FALSE(resumedOnDisk.contains(url));
      }
      // The second call stands for a return to the foreground; afterwards there is still one
      // pending fetch, not two.
      launchQueue.continueDownload();  // a return to the foreground is no new launch
      EXPECT_EQ(downloadingQueue().contains(url), launch < 4);
      EXPECT_EQ(launchFetches.pendingCount(), launch < 4 ? 1 : 0);
    }  // the process ends: its fetch is dropped unfinished
    // Lets the dropped launch's work finish before the next launch reopens the store.
    world.settle();
  }
  // A resumed download that arrives leaves no count behind.
  server.put("later.zip", archiveBytes("后来"));
  const std::string later = server.url("/books/later.zip");
  storeDownloadingQueue({{later, "后来"}});
  // A download that arrives must take its URL out of the resumed counts.
  queue.continueDownload();
  ASSERT_TRUE(world.runUntil([&] { return bookIsOnDisk("后来"); }));
  world.settle();
  EXPECT_TRUE(UserDefaults::standard().getDictionary("downloadResumedLaunches").value_or(foundation::Dictionary{}).empty());
}

TEST_F(Downloads, ADownloadsTimeIsItsStartUntilItArrivesAndThenItsArrival) {
  server.put("t.zip", archiveBytes("时书"));
  const std::string url = server.url("/books/t.zip");
  auto cell = row();
  const foundation::Date started{1700000000}, arrived{1700000075};
  // With the clock fixed, the time stored at start is `started`; arrival 75 s later must replace
  // it with `arrived`, in memory and on disk.
  foundation::testing::setCurrentDate(started);
  queue.download(url, "时书", cell);
  EXPECT_EQ(UserDefaults::standard().getDate(downloadTimeKey("时书")), started);
  foundation::testing::setCurrentDate(arrived);
  ASSERT_TRUE(world.runUntil([&] { return cell->unpacked > 0; }));
  // nullopt hands the clock back to the real date for the rest of the run.
  foundation::testing::setCurrentDate(std::nullopt);
  EXPECT_EQ(UserDefaults::standard().getDate(downloadTimeKey("时书")), arrived);
  EXPECT_EQ(UserDefaults(UserDefaults::standard().file()).getDate(downloadTimeKey("时书")), arrived);
}

TEST_F(Downloads, AResumedDownloadThatFailsLeavesTheQueueOnDiskAtOnce) {
  struct Case {
    std::string label;
    // A Value, so one case can store the title as the number 7, which is no text.
    foundation::Value title;
    std::string path;
    bool fetched;
  };
  server.put("book.zip", archiveBytes("书"));
  const Case cases[] = {
      {"server says 404", "失踪", "/books/missing.zip", true},
      {"title that names no file", "a/b", "/books/missing.zip", false},
      {"title that names no file, its archive served", "a/b", "/books/book.zip", false},
      {"title that is no text", 7, "/books/book.zip", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string url = server.url(c.path);
    storeDownloadingQueue({{url, c.title}});
    // Synchronized first, so the disk holds the queue; finding it empty afterwards proves the
    // failure wrote the empty queue itself.
    UserDefaults::standard().synchronize();
    logged.clear();
    const int requestsBefore = server.requests();
    queue.continueDownload();
    ASSERT_TRUE(world.runUntil([&] { return downloadingQueue().empty(); }));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "download error!"), 1);
    EXPECT_EQ(server.requests() - requestsBefore, c.fetched ? 1 : 0);
    // Nothing else writes the store meanwhile: what the disk holds is the failure's own write.
    const UserDefaults onDisk(UserDefaults::standard().file());
    EXPECT_EQ(onDisk.getDictionary(kDownloadingQueueKey).value_or(foundation::Dictionary{}), foundation::Dictionary{});
    EXPECT_TRUE(downloadedQueue().empty());
    // Failed, it is no longer counted as resumed: a later download of it starts afresh.
    world.settle();
    EXPECT_FALSE(UserDefaults::standard().getDictionary("downloadResumedLaunches").value_or(foundation::Dictionary{}).contains(url));
  }
}
