/*
 * Tests for BookUnpacker, which takes book archives from the caches folder, unpacks each one into
 * its book folder and removes the archive. Each test gets a fresh TestWorld and one unpacker.
 * Tests either run the unpacker at once with unzipBooksInCachesNow, or queue it with
 * unzipBooksInCaches and then settle the world so that work posted to the main thread runs. The
 * cases check the unpacked trees and the deletedBooks list in user defaults. They also check what
 * must stay untouched: hostile or broken archives, other runs' working folders, backup marks, and
 * the state a reader sees while a book is only half unpacked.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "catalogue/BackupExclusion.h"
#include "catalogue/BookFiles.h"
#include "catalogue/BookUnpacker.h"
#include "catalogue/CatalogueAddress.h"
#include "catalogue/CatalogueListLoader.h"
#include "catalogue/ZipWriter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/catalogue/BookArchives.h"
#include "tests/catalogue/CatalogueTestServer.h"
#include "tests/support/Processes.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using catalogue::BookUnpacker;
using foundation::UserDefaults;
using testsupport::bookFiles;
using testsupport::treeOf;
using testsupport::writeArchive;

namespace {

// Fixture shared by the unpacking tests; the test environment is reset by constructing world and
// torn down by destroying it.
class BookUnpacking : public ::testing::Test {
 protected:
  fs::path caches() const { return foundation::cachesDirectory(); }
  fs::path books() const { return catalogue::booksFolder(); }

  // The book folder's files, less the backup tag of the books folder.
  std::map<std::string, std::string> bookTree(const std::string& title) const {
    return treeOf(catalogue::bookFolder(title));
  }
  // Adds an empty entry for every parent folder, ending in '/', so a plain file map can be
  // compared with bookTree; e.g. "chapters/1.txt" also adds "chapters/", and "a/b/c.txt" adds "a/"
  // and "a/b/".
  static std::map<std::string, std::string> folderTree(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> tree = files;
    for (const auto& [name, bytes] : files) {
      // Each '/' found ends one prefix, and substr keeps the slash, so nested paths yield every
      // level once.
      for (auto slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        tree[name.substr(0, slash + 1)] = "";
    }
    return tree;
  }
  // Replaces the whole deletedBooks array in standard user defaults.
  void setDeletedBooks(foundation::Array titles) {
    UserDefaults::standard().set("deletedBooks", std::move(titles));
  }

  // Declared before unpacker, so it is built first and destroyed last, outliving the unpacker.
  testsupport::TestWorld world;
  BookUnpacker unpacker;
};

}  // namespace

// The title comes from the file name without ".zip"; the extension is matched without regard to
// case, while notes.zip.txt and the plist are no archives and stay.
TEST_F(BookUnpacking, UnpacksEveryArchiveIntoItsBookFolderAndRemovesIt) {
  ASSERT_TRUE(writeArchive(caches() / "红楼梦.zip", bookFiles("红楼梦")));
  // Made by Info-ZIP: its entries carry their sizes after the data.
  ASSERT_TRUE(testsupport::writeArchiveWithInfoZip(caches() / "ABC.ZIP", bookFiles("ABC", 2)));
  ASSERT_TRUE(foundation::writeFileAtomically(caches() / "notes.zip.txt", "not an archive"));
  ASSERT_TRUE(foundation::writeFileAtomically(caches() / "hotkeywords.plist", "<plist/>"));
  setDeletedBooks({"红楼梦", "西游记"});

  // The count is read before settling, so the now-variant calls the callback before it returns,
  // once per unpacked archive.
  int handled = 0;
  unpacker.unzipBooksInCachesNow([&] { ++handled; });

  EXPECT_EQ(handled, 2);
  // Settling lets the posted deletedBooks update run before the list is checked.
  world.settle();
  EXPECT_EQ(bookTree("红楼梦"), folderTree(bookFiles("红楼梦")));
  EXPECT_EQ(bookTree("ABC"), folderTree(bookFiles("ABC", 2)));
  auto spine = foundation::readPropertyListFile(catalogue::bookFolder("红楼梦") / "spine.plist");
  ASSERT_TRUE(spine && spine->asArray());
  EXPECT_EQ(spine->asArray()->size(), 3u);
  EXPECT_EQ(*foundation::listFolder(caches()),
            (std::vector<std::string>{"books", "hotkeywords.plist", "notes.zip.txt"}));
  // Only the unpacked title leaves deletedBooks; a listed title with no archive stays.
  EXPECT_EQ(UserDefaults::standard().getArray("deletedBooks"), foundation::Array{"西游记"});
}

// Five chapters and then two: the second run must leave exactly two, so chapters 3 to 5 are
// removed, not merged.
TEST_F(BookUnpacking, ANewArchiveReplacesTheWholeBookFolder) {
  ASSERT_TRUE(writeArchive(caches() / "书.zip", bookFiles("书", 5)));
  unpacker.unzipBooksInCachesNow();
  ASSERT_TRUE(fs::exists(catalogue::bookFolder("书") / "chapters" / "5.txt"));

  ASSERT_TRUE(writeArchive(caches() / "书.zip", bookFiles("书", 2)));
  unpacker.unzipBooksInCachesNow();
  EXPECT_EQ(bookTree("书"), folderTree(bookFiles("书", 2)));
  EXPECT_EQ(*foundation::listFolder(caches()), std::vector<std::string>{"books"});
}

TEST_F(BookUnpacking, BooksFolderAndEachBookAreKeptOutOfBackupWhenAnArchiveArrives) {
  // With no archive, and even with no caches folder yet, no books folder is created.
  unpacker.unzipBooksInCachesNow();
  EXPECT_FALSE(fs::exists(books()));
  // Creates caches so that the second run sees an existing but empty caches folder.
  ASSERT_TRUE(foundation::makeFolders(caches()));
  unpacker.unzipBooksInCachesNow();
  EXPECT_FALSE(fs::exists(books()));

  ASSERT_TRUE(writeArchive(caches() / "a.zip", bookFiles("a")));
  unpacker.unzipBooksInCachesNow();
  EXPECT_TRUE(catalogue::hasCacheDirectoryTag(books()));
  char value = 0;
  // getxattr returns the attribute's size, 1 byte, and the byte must be 1.
  EXPECT_EQ(::getxattr(books().c_str(), catalogue::kBackupExcludedAttribute, &value, 1), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(*foundation::listFolder(books()), (std::vector<std::string>{"CACHEDIR.TAG", "a"}));
  // The book is marked as it is put in place, once, not at every build of the shelf.
  value = 0;
  EXPECT_EQ(::getxattr((books() / "a").c_str(), catalogue::kBackupExcludedAttribute, &value, 1), 1);
  EXPECT_EQ(value, 1);
}

// Each case starts from a valid three-chapter Good book, places bad input, runs again, and
// compares the whole home tree before and after the run.
TEST_F(BookUnpacking, HostileOrBrokenInputLeavesTheEarlierBookAndEverythingElseAsItWas) {
  struct Case {
    std::string label;
    std::function<void(const fs::path& caches)> place;
    bool archiveRemains = false;  // names that are no book's archive are left alone
  };
  // Builds a valid one-chapter Good archive plus the extra entries, so only those entries make it
  // bad.
  auto entries = [](std::vector<std::pair<std::string, std::string>> extra) {
    return [extra](const fs::path& caches) {
      catalogue::ZipWriter writer(caches / "Good.zip", testsupport::archivePassword());
      for (const auto& [name, bytes] : bookFiles("Good", 1)) writer.addFile(name, bytes);
      for (const auto& [name, bytes] : extra) writer.addFile(name, bytes);
      ASSERT_TRUE(writer.close());
    };
  };
  const Case cases[] = {
      {"title '.'", [](const fs::path& c) { writeArchive(c / "..zip", bookFiles("x")); }, true},
      {"title '..'", [](const fs::path& c) { writeArchive(c / "...zip", bookFiles("x")); }, true},
      {"empty title", [](const fs::path& c) { writeArchive(c / ".zip", bookFiles("x")); }, true},
      {"title with a control character",
       [](const fs::path& c) { writeArchive(c / "a\nb.zip", bookFiles("x")); }, true},
      {"entry ../x", entries({{"../x", "evil"}})},
      {"entry /etc/x", entries({{"/etc/x", "evil"}})},
      {"entry a/../../x", entries({{"a/../../x", "evil"}})},
      {"symlink entry",
       [](const fs::path& c) {
         catalogue::ZipWriter writer(c / "Good.zip", testsupport::archivePassword());
         writer.addFile("spine.plist", "<?xml");
         writer.addSymlink("chapters", "/tmp");
         writer.addFile("chapters/1.txt", "evil");
         ASSERT_TRUE(writer.close());
       }},
      {"wrong password",
       [](const fs::path& c) { writeArchive(c / "Good.zip", bookFiles("Good", 1), "not-the-password"); }},
      {"wrong password, archive by Info-ZIP",
       [](const fs::path& c) {
         ASSERT_TRUE(testsupport::writeArchiveWithInfoZip(c / "Good.zip", bookFiles("Good", 1), "not-the-password"));
       }},
      {"truncated archive",
       [](const fs::path& c) {
         writeArchive(c / "Good.zip", bookFiles("Good", 40));
         // Keeps two thirds of the forty-chapter archive, so the archive is cut off partway
         // through.
         fs::resize_file(c / "Good.zip", fs::file_size(c / "Good.zip") * 2 / 3);
       }},
      {"no entries",
       [](const fs::path& c) {
         catalogue::ZipWriter writer(c / "Good.zip", testsupport::archivePassword());
         ASSERT_TRUE(writer.close());
       }},
      {"entry over the size limit", entries({{"big.txt", std::string(3 << 20, ' ')}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh world and unpacker for each case, so no case sees another's files or settings.
    testsupport::TestWorld caseWorld;
    BookUnpacker caseUnpacker;
    caseUnpacker.limits.maxEntryBytes = 2 << 20;
    const fs::path home = foundation::homeDirectory();
    ASSERT_TRUE(writeArchive(caches() / "Good.zip", bookFiles("Good", 3)));
    caseUnpacker.unzipBooksInCachesNow();
    const auto earlierBook = bookTree("Good");
    ASSERT_EQ(earlierBook, folderTree(bookFiles("Good", 3)));

    c.place(caches());
    auto before = treeOf(home);
    caseUnpacker.unzipBooksInCachesNow();
    auto after = treeOf(home);

    EXPECT_EQ(bookTree("Good"), earlierBook);
    if (!c.archiveRemains) {
      // The archive was in place before the run and must be consumed; erase returning 1 proves it
      // was there.
      ASSERT_EQ(before.erase("Library/Caches/Good.zip"), 1u);
    }
    // Only the store may change: it drops the title from deletedBooks.
    std::erase_if(before, [](const auto& item) { return item.first.starts_with("Library/Preferences"); });
    std::erase_if(after, [](const auto& item) { return item.first.starts_with("Library/Preferences"); });
    EXPECT_EQ(after, before);
    // The absolute entry must not have been written outside home.
    EXPECT_FALSE(fs::exists("/etc/x"));
  }
}

TEST_F(BookUnpacking, QueuedRunsRefreshTheAskingScreenOnTheMainThread) {
  ASSERT_TRUE(writeArchive(caches() / "one.zip", bookFiles("one")));
  ASSERT_TRUE(writeArchive(caches() / "two.zip", bookFiles("two")));
  std::vector<bool> refreshedOnMain;
  std::vector<std::string> events;
  // First run: both archives go to this run, so the refresh fires twice, and each call records
  // whether it ran on the main thread.
  unpacker.unzipBooksInCaches([&] { refreshedOnMain.push_back(foundation::RunLoop::main().isMainThread()); },
                              [&] { events.push_back("first finished, refreshes " + std::to_string(refreshedOnMain.size())); });
  // A second run queued behind the first finds nothing left to take, and still says it is over.
  int secondRefreshes = 0;
  unpacker.unzipBooksInCaches([&] { ++secondRefreshes; }, [&] {
    events.push_back(foundation::RunLoop::main().isMainThread() ? "second finished on main" : "second finished elsewhere");
  });
  world.settle();
  // Both refreshes ran on the main thread, and the first run's finish callback came after them.
  EXPECT_EQ(refreshedOnMain, (std::vector<bool>{true, true}));
  EXPECT_EQ(secondRefreshes, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"first finished, refreshes 2", "second finished on main"}));
  EXPECT_TRUE(fs::exists(catalogue::bookFolder("one") / "spine.plist"));
  EXPECT_TRUE(fs::exists(catalogue::bookFolder("two") / "spine.plist"));
}

// The background run must not overwrite deletedBooks with a copy it read earlier, or a change made
// on the main thread meanwhile would be lost.
TEST_F(BookUnpacking, DeletedBooksChangesOnTheMainThreadOnlySoNoChangeOfTheShelfIsLost) {
  ASSERT_TRUE(writeArchive(caches() / "红楼梦.zip", bookFiles("红楼梦")));
  setDeletedBooks({"红楼梦"});
  std::optional<foundation::Array> seenByRefresh;
  unpacker.unzipBooksInCaches([&] { seenByRefresh = UserDefaults::standard().getArray("deletedBooks"); });
  // Waiting for the background executor to go idle ends the run but does not drain the main
  // thread, so the posted update is still pending.
  foundation::BackgroundExecutor::shared().waitIdle();  // the run is over; what it posted has not run
  EXPECT_EQ(UserDefaults::standard().getArray("deletedBooks"), foundation::Array{"红楼梦"});

  // The shelf hides a book meanwhile, on the main thread.
  auto hidden = UserDefaults::standard().getArray("deletedBooks").value_or(foundation::Array{});
  hidden.push_back("西游记");
  setDeletedBooks(std::move(hidden));
  world.settle();

  // Only the unpacked title is removed; the title added meanwhile survives.
  EXPECT_EQ(UserDefaults::standard().getArray("deletedBooks"), foundation::Array{"西游记"});
  // The refresh ran after the removal and sees the merged list.
  EXPECT_EQ(seenByRefresh, foundation::Array{"西游记"});  // the screen refreshes after the change
}

TEST_F(BookUnpacking, CatalogueLoadsStalledByASilentServerHoldUpNeitherUnpackingNorOtherWork) {
  cataloguetest::CatalogueTestServer server;
  server.becomeDefaultCatalogue();
  const std::string newest = "/tovrelle/xml/zuixin.xml";
  // The server holds back this document, so every load of it stalls.
  server.holdBack(newest);
  // Six loads, so every worker of the pool can be stuck on one.
  std::vector<std::shared_ptr<BookListLoader>> loaders;  // more than the pool has workers
  for (int i = 0; i < 6; ++i) {
    loaders.push_back(BookListLoader::create());
    loaders.back()->address = [] { return catalogue::newestBooksAddress(); };
    loaders.back()->load();
  }
  // Real time, for threads of their own; settling would wait for the stalled
  // loads, which end only at their fetch time-out: what finishes well before
  // it finished while they stalled.
  static_assert(catalogue::kFetchTimeoutSeconds > 10);
  // Pumps the main run loop until done or ten seconds pass, yielding when nothing is pending.
  auto runMainLoopUntil = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      if (!foundation::RunLoop::main().runPending()) std::this_thread::yield();
    }
  };
  // Every loader's request has reached the server before unpacking starts.
  runMainLoopUntil([&] { return server.targets().size() == loaders.size(); });
  ASSERT_EQ(server.targets().size(), loaders.size());

  ASSERT_TRUE(writeArchive(caches() / "书.zip", bookFiles("书")));
  bool unpacked = false;
  unpacker.unzipBooksInCaches({}, [&] { unpacked = true; });
  std::atomic<bool> otherWorkDone = false;
  foundation::BackgroundExecutor::shared().submit([&] { otherWorkDone = true; });
  runMainLoopUntil([&] { return unpacked && otherWorkDone; });

  EXPECT_TRUE(unpacked);
  EXPECT_TRUE(otherWorkDone);
  EXPECT_EQ(bookTree("书"), folderTree(bookFiles("书")));
  // The loads are still stalled, so unpacking and the other task finished while they stalled.
  EXPECT_TRUE(server.targets().size() == loaders.size() && !loaders.front()->xmlLoaded());
  // Released so that settling does not wait for the fetch time-out.
  server.release(newest);
  world.settle();
}

TEST_F(BookUnpacking, UnpackingRunsOnAThreadOfItsOwnWhileEveryWorkerIsBusy) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Sixteen tasks that block until release, so every worker is busy.
  for (int i = 0; i < 16; ++i) foundation::BackgroundExecutor::shared().submit([released] { released.wait(); });

  ASSERT_TRUE(writeArchive(caches() / "书.zip", bookFiles("书")));
  unpacker.unzipBooksInCaches();
  // The book appears while every worker still waits (real time: the run is on a thread of its own).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(catalogue::bookFolder("书")) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  // Read before release; the book folder appearing here proves the run did not wait for a worker.
  const bool unpackedWhileBusy = fs::exists(catalogue::bookFolder("书"));
  // Must come before settling, which would otherwise wait on the blocked tasks forever.
  release.set_value();
  world.settle();

  EXPECT_TRUE(unpackedWhileBusy);
  EXPECT_EQ(bookTree("书"), folderTree(bookFiles("书")));
}

TEST_F(BookUnpacking, AnArchiveTakenByARunWhoseProcessIsGoneIsUnpackedByTheNext) {
  // A working folder named with a process id that no longer runs.
  const fs::path stale = caches() / (".unpacking-" + std::to_string(testsupport::goneProcessId()) + "-abc123");
  ASSERT_TRUE(writeArchive(stale / "书.zip", bookFiles("书")));
  // A half-written book beside the archive, which the next run must discard.
  ASSERT_TRUE(foundation::writeFileAtomically(stale / "book" / "half.txt", "half"));
  unpacker.unzipBooksInCachesNow();
  EXPECT_EQ(bookTree("书"), folderTree(bookFiles("书")));
  // The stale working folder is gone after its archive is unpacked.
  EXPECT_EQ(*foundation::listFolder(caches()), std::vector<std::string>{"books"});
}

TEST_F(BookUnpacking, ARunOfAnotherRunningInstanceIsLeftAlone) {
  // A live process id marks the folder as in use, so the run must not touch it.
  testsupport::OtherRunningProcess other;
  const std::string working = ".unpacking-" + std::to_string(other.pid()) + "-abc123";
  ASSERT_TRUE(writeArchive(caches() / working / "书.zip", bookFiles("书")));
  ASSERT_TRUE(foundation::writeFileAtomically(caches() / working / "book" / "half.txt", "half"));
  unpacker.unzipBooksInCachesNow();
  EXPECT_FALSE(fs::exists(catalogue::bookFolder("书")));
  EXPECT_EQ(foundation::readFile(caches() / working / "book" / "half.txt"), "half");
  EXPECT_TRUE(fs::exists(caches() / working / "书.zip"));
}

// Two backup-exclusion helpers: they fail on a missing path without creating it or logging, tag
// the books folder, and only the second logs a failure on a plain file.
TEST(BackupExclusion, MarksFoldersAndReportsWhatCannotBeMarked) {
  testsupport::TempFolder dir;
  std::vector<std::string> logged;
  foundation::setLogSink([&](foundation::LogLevel, std::string_view line) { logged.emplace_back(line); });

  EXPECT_FALSE(catalogue::addSkipBackupAttributeToItemAtURL(dir.path() / "missing"));
  EXPECT_FALSE(catalogue::addSkipBackupAttributeToItemAtURL2(dir.path() / "missing"));
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
  EXPECT_TRUE(logged.empty());

  const fs::path books = dir.path() / "books";
  ASSERT_TRUE(foundation::makeFolders(books / "书"));
  EXPECT_TRUE(catalogue::addSkipBackupAttributeToItemAtURL(books));
  EXPECT_TRUE(catalogue::addSkipBackupAttributeToItemAtURL2(books));
  EXPECT_TRUE(catalogue::hasCacheDirectoryTag(books));
  // A book folder is covered by the tag of the books folder: it stays as unpacked.
  EXPECT_TRUE(catalogue::addSkipBackupAttributeToItemAtURL2(books / "书" / ""));
  EXPECT_TRUE(foundation::listFolder(books / "书")->empty());

  ASSERT_TRUE(foundation::writeFileAtomically(dir.path() / "loose.txt", "x"));
  EXPECT_FALSE(catalogue::addSkipBackupAttributeToItemAtURL2(dir.path() / "loose.txt"));
  foundation::setLogSink({});
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("Error excluding loose.txt from backup "), std::string::npos) << logged[0];
}

// copyDocumentsToCaches moves books from Documents/books unless the books folder already has that
// title; the existing unpacked copy wins and the Documents copy stays.
TEST_F(BookUnpacking, BooksInDocumentsMoveToTheBooksFolderUnlessOneOfTheirNameIsThere) {
  const fs::path documentsBooks = foundation::documentsDirectory() / "books";
  ASSERT_TRUE(foundation::writeFileAtomically(documentsBooks / "旧书" / "spine.plist", "old"));
  ASSERT_TRUE(foundation::writeFileAtomically(documentsBooks / "重名" / "spine.plist", "from documents"));
  ASSERT_TRUE(foundation::writeFileAtomically(catalogue::bookFolder("重名") / "spine.plist", "unpacked"));
  catalogue::copyDocumentsToCaches();
  EXPECT_EQ(foundation::readFile(catalogue::bookFolder("旧书") / "spine.plist"), "old");
  EXPECT_EQ(foundation::readFile(catalogue::bookFolder("重名") / "spine.plist"), "unpacked");
  EXPECT_EQ(*foundation::listFolder(documentsBooks), std::vector<std::string>{"重名"});
}

TEST_F(BookUnpacking, ADownloadedBookIsNeverMissingWhileItsArchiveIsUnpacked) {
  const std::string title = "长篇";
  struct Case {
    bool folder, archive, inHand;
    catalogue::DownloadedBookState expected;
  };
  using State = catalogue::DownloadedBookState;
  // A folder means readable; otherwise an archive or a title in hand means unpacking; neither
  // means missing.
  for (const Case& c : {Case{true, false, false, State::readable}, Case{true, true, true, State::readable},
                        Case{false, true, false, State::unpacking}, Case{false, false, true, State::unpacking},
                        Case{false, false, false, State::missing}}) {
    // Clears folder and archive so each row starts empty.
    fs::remove_all(books());
    fs::remove_all(catalogue::archivePath(title));
    if (c.folder) foundation::makeFolders(catalogue::bookFolder(title));
    if (c.archive) foundation::writeFileAtomically(catalogue::archivePath(title), "zip");
    std::optional<catalogue::TitleInHand> inHand;
    if (c.inHand) inHand.emplace(title);
    EXPECT_EQ(catalogue::downloadedBookState(title), c.expected) << c.folder << c.archive << c.inHand;
  }
  fs::remove_all(catalogue::archivePath(title));
  fs::remove_all(books());

  // A real run, watched from another thread the whole time.
  ASSERT_TRUE(writeArchive(caches() / (title + ".zip"), bookFiles(title, 300)));
  std::atomic<bool> running = true;
  std::atomic<int> missing = 0, unpacking = 0;
  std::thread watcher([&] {
    while (running) {
      switch (catalogue::downloadedBookState(title)) {
        case State::missing: ++missing; break;
        case State::unpacking: ++unpacking; break;
        case State::readable: break;
      }
    }
  });
  unpacker.unzipBooksInCachesNow();
  running = false;
  watcher.join();
  // The watcher never saw the book missing and saw it as unpacking at least once.
  EXPECT_EQ(missing, 0);
  EXPECT_GT(unpacking, 0);
  EXPECT_EQ(catalogue::downloadedBookState(title), State::readable);
  EXPECT_FALSE(BookUnpacker::isUnpacking(title));
}
