/*
 * Tests the shelf edits that hide built-in books, move titles between category files and delete
 * books. After each edit the tests check the category files, the hidden titles in UserDefaults,
 * the download queue and the book folders. The fixture makes Book entries directly: downloaded
 * ones carry the "download" description and built-in ones an empty one, each tagged with its
 * title. lower builds the expected queue URLs, which use lowercase titles.
 */
#include <gtest/gtest.h>

#include <map>

#include "catalogue/DownloadStore.h"
#include "platform/foundation/UserDefaults.h"
#include "shelf/CategoryFiles.h"
#include "shelf/DeletedBooks.h"
#include "shelf/ShelfContents.h"
#include "shelf/ShelfEditing.h"
#include "shelf/ShelfKeys.h"
#include "tests/shelf/ShelfFixtures.h"

namespace fs = std::filesystem;
using foundation::UserDefaults;
using shelftest::titlesOf;
using Titles = std::vector<std::string>;

namespace {

class ShelfEditing : public shelftest::ShelfWorld {
 protected:
  static std::shared_ptr<Book> downloaded(const std::string& title) {
    return Book::initWithTitle(title, "", "download", title, 0);
  }
  static std::shared_ptr<Book> builtIn(const std::string& title) { return Book::initWithTitle(title, "", "", title, 0); }
  static std::string lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower on a negative char value is
    // undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
};

}  // namespace

TEST_F(ShelfEditing, HidingTakesTheShownBuiltInBooksOnlyAndNeedsNoEarlierList) {
  for (const char* title : {"A", "B"}) writeSmallBook(builtInFolder(title));
  writeSmallBook(downloadedFolder("D"));
  // D is downloaded, so only A is hidden.
  shelf::hideBuiltInBooks({downloaded("D"), builtIn("A")});

  EXPECT_EQ(shelf::deletedBooks(), Titles{"A"});
  EXPECT_EQ(titlesOf(shelf::ShelfContents::load()), (Titles{"D", "B"}));
}

TEST_F(ShelfEditing, MovesBetweenFixedUserAndUnreadableCategories) {
  using shelf::MoveOutcome;
  const fs::path documents = world.home() / "Documents";
  struct Case {
    std::string from, to;
    MoveOutcome outcome;
    std::map<std::string, std::optional<Titles>> after;  // category -> titles, nullopt: unreadable or absent
  };
  // Every case starts from 武侠 [B], 言情 [A, C, A], an unreadable 坏, a 混 holding a number and an
  // absent 不在, then moves downloaded A and built-in B.
  const Case cases[] = {
      {"全部", "武侠", MoveOutcome::moved, {{"武侠", Titles{"B", "A", "B"}}, {"言情", Titles{"A", "C", "A"}}}},
      {"言情", "武侠", MoveOutcome::moved, {{"言情", Titles{"C"}}, {"武侠", Titles{"B", "A", "B"}}}},
      {"言情", "未分类", MoveOutcome::moved, {{"言情", Titles{"C"}}, {"未分类", std::nullopt}}},
      {"言情", "全部", MoveOutcome::moved, {{"言情", Titles{"C"}}, {"全部", std::nullopt}}},
      {"未分类", "全部", MoveOutcome::moved, {{"言情", Titles{"A", "C", "A"}}, {"武侠", Titles{"B"}}}},
      // A move within one category changes nothing, neither loses nor doubles a title.
      {"言情", "言情", MoveOutcome::moved, {{"言情", Titles{"A", "C", "A"}}}},
      // A source that cannot be read keeps what it holds; the target still gets the titles.
      {"坏", "武侠", MoveOutcome::moved, {{"武侠", Titles{"B", "A", "B"}}}},
      {"混", "言情", MoveOutcome::moved, {{"言情", Titles{"A", "C", "A", "A", "B"}}}},
      // A user category that cannot take the titles refuses the move: no file changes.
      {"言情", "坏", MoveOutcome::targetUnreadable, {{"言情", Titles{"A", "C", "A"}}}},
      {"言情", "混", MoveOutcome::targetUnreadable, {{"言情", Titles{"A", "C", "A"}}}},
      {"言情", "不在", MoveOutcome::targetUnreadable, {{"言情", Titles{"A", "C", "A"}}, {"不在", std::nullopt}}},
      {"言情", "a/b", MoveOutcome::targetUnreadable, {{"言情", Titles{"A", "C", "A"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"B"}));
    ASSERT_TRUE(shelf::writeCategoryTitles("言情", {"A", "C", "A"}));
    writeFile(documents / "cat_坏.plist", "<plist");
    // Not only strings: a rewrite would lose the number.
    writeFile(documents / "cat_混.plist", foundation::propertyListToXml(foundation::Array{"A", 7}));
    fs::remove(documents / "cat_不在.plist");

    EXPECT_EQ(shelf::moveBooksToCategory({downloaded("A"), builtIn("B")}, c.from, c.to), c.outcome);
    for (const auto& [category, titles] : c.after) EXPECT_EQ(shelf::readCategoryTitles(category), titles) << category;
    EXPECT_EQ(*foundation::readFile(documents / "cat_坏.plist"), "<plist");
    // readCategoryTitles passes over the 7, so ["A"] here shows the file was not rewritten.
    EXPECT_EQ(shelf::readCategoryTitles("混"), (Titles{"A"})) << "its number is still there";
    // Fixed categories never get files.
    EXPECT_FALSE(fs::exists(documents / "cat_全部.plist"));
    EXPECT_FALSE(fs::exists(documents / "cat_未分类.plist"));
  }
}

TEST_F(ShelfEditing, AFailedWriteDuringAMoveNeverLeavesATitleInNoCategory) {
  using shelf::MoveOutcome;
  struct Case {
    int writesBeforeFailure;
    MoveOutcome outcome;
    Titles source, target;
  };
  // The target is written before the source. Failing the first write changes nothing. Failing the
  // second leaves A in both files, never in neither.
  const Case cases[] = {
      {0, MoveOutcome::targetWriteFailed, {"A", "C"}, {}},
      {1, MoveOutcome::sourceWriteFailed, {"A", "C"}, {"A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writesBeforeFailure);
    ASSERT_TRUE(shelf::writeCategoryTitles("言情", {"A", "C"}));
    ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {}));
    foundation::testing::failAtomicWriteBeforeRenameAfter(c.writesBeforeFailure);
    EXPECT_EQ(shelf::moveBooksToCategory({downloaded("A")}, "言情", "武侠"), c.outcome);
    EXPECT_EQ(shelf::readCategoryTitles("言情"), c.source);
    EXPECT_EQ(shelf::readCategoryTitles("武侠"), c.target);
  }
}

TEST_F(ShelfEditing, DeletingRemovesADownloadedBooksFilesAndOneQueueEntryAndHidesABuiltInBook) {
  writeSmallBook(downloadedFolder("D"));
  writeFile(catalogue::archivePath("D"), "zip");
  writeSmallBook(downloadedFolder("E"));
  writeSmallBook(builtInFolder("B"));
  // D has two queue entries; only the one for 1.zip is expected to go.
  catalogue::storeDownloadedQueue({{"http://x/1.zip", "D"}, {"http://x/2.zip", "D"}, {"http://x/3.zip", "E"}});
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"D", "B"}));

  // B, named twice here and again below, is hidden once.
  shelf::deleteBooks({downloaded("D"), builtIn("B"), builtIn("B")});
  shelf::deleteBooks({builtIn("B")});

  EXPECT_FALSE(fs::exists(downloadedFolder("D")));
  EXPECT_FALSE(fs::exists(catalogue::archivePath("D")));
  EXPECT_TRUE(fs::exists(downloadedFolder("E")));
  UserDefaults::reopenStandard();
  EXPECT_EQ(catalogue::downloadedQueue(),
            (foundation::Dictionary{{"http://x/2.zip", "D"}, {"http://x/3.zip", "E"}}));
  EXPECT_EQ(shelf::deletedBooks(), Titles{"B"});
  // Deleting leaves category files as they were.
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), (Titles{"D", "B"}));
  EXPECT_EQ(titlesOf(shelf::ShelfContents::load()), Titles{"E"});
}

TEST_F(ShelfEditing, ADownloadedBookWhoseFilesStayKeepsItsQueueEntry) {
  // Each case keeps one file from being removed: D's folder, then E's archive.
  const std::pair<std::string, fs::path> cases[] = {{"D", downloadedFolder("D")}, {"E", catalogue::archivePath("E")}};
  for (const auto& [title, kept] : cases) {
    SCOPED_TRACE(kept);
    for (const char* book : {"D", "E"}) writeSmallBook(downloadedFolder(book));
    writeFile(catalogue::archivePath("E"), "zip");
    catalogue::storeDownloadedQueue({{"http://x/d.zip", "D"}, {"http://x/e.zip", "E"}});

    foundation::testing::keepOnRemoval(kept);
    // deleteBooks returns the titles whose files stayed.
    const auto stayed = shelf::deleteBooks({downloaded("D"), downloaded("E"), builtIn("B")});
    foundation::testing::keepOnRemoval(std::nullopt);
    EXPECT_EQ(stayed, Titles{title});
    EXPECT_TRUE(fs::exists(kept));
    // Only the entry of the book whose file stayed is left, its URL built from the lowercase
    // title.
    EXPECT_EQ(catalogue::downloadedQueue(), (foundation::Dictionary{{"http://x/" + lower(title) + ".zip", title}}))
        << "the book that stays keeps its entry";
    EXPECT_EQ(shelf::deletedBooks(), Titles{"B"});

    // The next delete, with nothing in the way, finishes the work.
    EXPECT_TRUE(shelf::deleteBooks({downloaded(title)}).empty());
    EXPECT_TRUE(catalogue::downloadedQueue().empty());
    EXPECT_FALSE(fs::exists(kept));
  }
}

TEST_F(ShelfEditing, DeletingABookWithAnUnsafeTitleTouchesNoFiles) {
  writeSmallBook(foundation::cachesDirectory() / "Keep");
  writeSmallBook(downloadedFolder("E"));  // so that "books/../Keep" resolves
  // The queue entry for "../Keep" goes even though no files are touched.
  catalogue::storeDownloadedQueue({{"http://x/1.zip", "../Keep"}});
  shelf::deleteBooks({downloaded("../Keep")});
  EXPECT_TRUE(fs::exists(foundation::cachesDirectory() / "Keep" / "spine.plist"));
  EXPECT_TRUE(catalogue::downloadedQueue().empty());
}
