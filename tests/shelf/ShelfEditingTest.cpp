#include <gtest/gtest.h>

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
};

}  // namespace

TEST_F(ShelfEditing, HidingTakesTheShownBuiltInBooksOnlyAndNeedsNoEarlierList) {
  for (const char* title : {"A", "B"}) writeSmallBook(builtInFolder(title));
  writeSmallBook(downloadedFolder("D"));
  shelf::hideBuiltInBooks({downloaded("D"), builtIn("A")});

  EXPECT_EQ(shelf::deletedBooks(), Titles{"A"});
  EXPECT_EQ(titlesOf(shelf::ShelfContents::load()), (Titles{"D", "B"}));
}

TEST_F(ShelfEditing, MovingTakesTitlesOutOfTheSourceAndAppendsThemToTheTarget) {
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"B"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("言情", {"A", "C", "A"}));
  const BookList selection{downloaded("A"), builtIn("B")};

  shelf::moveBooksToCategory(selection, "全部", "武侠");
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), (Titles{"B", "A", "B"})) << "a listed title is listed again";

  shelf::moveBooksToCategory(selection, "言情", "武侠");
  EXPECT_EQ(shelf::readCategoryTitles("言情"), Titles{"C"}) << "every occurrence leaves";
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), (Titles{"B", "A", "B", "A", "B"}));

  shelf::moveBooksToCategory(selection, "武侠", "未分类");
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), Titles{});
  EXPECT_FALSE(fs::exists(world.home() / "Documents" / "cat_未分类.plist"));

  // A category with an unreadable file keeps it as it is.
  writeFile(world.home() / "Documents" / "cat_坏.plist", "<plist");
  shelf::moveBooksToCategory(selection, "坏", "言情");
  EXPECT_EQ(*foundation::readFile(world.home() / "Documents" / "cat_坏.plist"), "<plist");
  EXPECT_EQ(shelf::readCategoryTitles("言情"), (Titles{"C", "A", "B"}));
}

TEST_F(ShelfEditing, DeletingRemovesADownloadedBooksFilesAndOneQueueEntryAndHidesABuiltInBook) {
  writeSmallBook(downloadedFolder("D"));
  writeFile(catalogue::archivePath("D"), "zip");
  writeSmallBook(downloadedFolder("E"));
  writeSmallBook(builtInFolder("B"));
  catalogue::storeDownloadedQueue({{"http://x/1.zip", "D"}, {"http://x/2.zip", "D"}, {"http://x/3.zip", "E"}});
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"D", "B"}));

  shelf::deleteBooks({downloaded("D"), builtIn("B"), builtIn("B")});
  shelf::deleteBooks({builtIn("B")});

  EXPECT_FALSE(fs::exists(downloadedFolder("D")));
  EXPECT_FALSE(fs::exists(catalogue::archivePath("D")));
  EXPECT_TRUE(fs::exists(downloadedFolder("E")));
  UserDefaults::reopenStandard();
  EXPECT_EQ(catalogue::downloadedQueue(),
            (foundation::Dictionary{{"http://x/2.zip", "D"}, {"http://x/3.zip", "E"}}));
  EXPECT_EQ(shelf::deletedBooks(), Titles{"B"});
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), (Titles{"D", "B"}));
  EXPECT_EQ(titlesOf(shelf::ShelfContents::load()), Titles{"E"});
}

TEST_F(ShelfEditing, DeletingABookWithAnUnsafeTitleTouchesNoFiles) {
  writeSmallBook(foundation::cachesDirectory() / "Keep");
  writeSmallBook(downloadedFolder("E"));  // so that "books/../Keep" resolves
  catalogue::storeDownloadedQueue({{"http://x/1.zip", "../Keep"}});
  shelf::deleteBooks({downloaded("../Keep")});
  EXPECT_TRUE(fs::exists(foundation::cachesDirectory() / "Keep" / "spine.plist"));
  EXPECT_TRUE(catalogue::downloadedQueue().empty());
}
