/*
 * Tests ShelfContents, which builds the shelf's book list from the built-in books in the bundle's
 * epubs folder and the downloaded books folder. The list is filtered by the category and the
 * hidden titles stored in UserDefaults. Fixture helpers write small books and set the stored
 * category, the hidden titles and category files. The tests check the order and fields of entries,
 * and that clean-up of empty folders and plain files happens in the downloaded folder only. They
 * also check how "全部", "未分类" and user categories filter, how a ShelfContents instance keeps its
 * list and selection until dropped, cover paths, and the hidden-titles list.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include "catalogue/BackupExclusion.h"
#include "platform/foundation/UserDefaults.h"
#include "shelf/BookOpener.h"
#include "shelf/CategoryFiles.h"
#include "shelf/DeletedBooks.h"
#include "shelf/ShelfContents.h"
#include "shelf/ShelfKeys.h"
#include "tests/shelf/ShelfFixtures.h"

namespace fs = std::filesystem;
using foundation::UserDefaults;
using shelf::ShelfContents;
using shelftest::titlesOf;
using Titles = std::vector<std::string>;

namespace {

class ShelfList : public shelftest::ShelfWorld {
 protected:
  // Built-in A, B, C and downloaded D.
  void writeFourBooks() {
    for (const char* title : {"A", "B", "C"}) writeSmallBook(builtInFolder(title));
    writeSmallBook(downloadedFolder("D"));
  }
  static void setCategory(const std::string& name) { UserDefaults::standard().set(shelf::kCurrentCategoryKey, name); }
  // Takes a property-list array, so tests can store non-string entries such as 7.
  static void setDeleted(foundation::Array titles) {
    UserDefaults::standard().set(shelf::kDeletedBooksKey, std::move(titles));
  }
  static void writeCategory(const std::string& name, const Titles& titles) {
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on after a
    // failed write.
    ASSERT_TRUE(shelf::writeCategoryTitles(name, titles));
  }
};

}  // namespace

TEST_F(ShelfList, DownloadedBooksComeFirstThenBuiltInOnesInReverseListingOrder) {
  writeFourBooks();
  writeSmallBook(downloadedFolder("E"));

  const BookList books = ShelfContents::load();

  // Downloaded E and D come before built-in C, B, A.
  ASSERT_EQ(titlesOf(books), (Titles{"E", "D", "C", "B", "A"}));
  // Downloaded entries carry index 0, while built-in ones carry their position in the listing: A
  // 0, B 1, C 2.
  const std::vector<int32_t> expectedIndexes{0, 0, 2, 1, 0};
  // "download" marks a downloaded book; built-in books have an empty description.
  const Titles expectedDescs{"download", "download", "", "", ""};
  for (std::size_t i = 0; i < books.size(); ++i) {
    SCOPED_TRACE(books[i]->bookTitle());
    EXPECT_EQ(books[i]->bookIndex(), expectedIndexes[i]);
    EXPECT_EQ(books[i]->bookDesc(), expectedDescs[i]);
    EXPECT_EQ(books[i]->bookTag(), books[i]->bookTitle());
    EXPECT_EQ(books[i]->bookImg(), "");
  }
}

TEST_F(ShelfList, OnlyFoldersWithEntriesAreBooksAndEmptyFoldersAndPlainFilesOfTheBooksFolderGo) {
  // makeBooksFolder creates the books folder with its cache-directory tag, which load must keep.
  catalogue::makeBooksFolder();
  writeFourBooks();
  fs::create_directories(builtInFolder("空"));
  writeFile(bundle.path() / "epubs" / "notes.txt", "not a book");
  fs::create_directories(downloadedFolder("empty"));
  writeFile(downloadedFolder("stray.txt"), "a plain file");
  // A folder that cannot be listed is not an empty one and must survive.
  fs::create_symlink(world.home() / "nowhere", downloadedFolder("unlistable"));

  // Only folders that hold entries count as books.
  EXPECT_EQ(titlesOf(ShelfContents::load()), (Titles{"D", "C", "B", "A"}));
  EXPECT_FALSE(fs::exists(downloadedFolder("empty")));
  EXPECT_FALSE(fs::exists(downloadedFolder("stray.txt")));
  EXPECT_TRUE(catalogue::hasCacheDirectoryTag(catalogue::booksFolder())) << "the backup tag stays";
  // A link to a missing target cannot be listed, so it is not taken for an empty folder and
  // removed.
  EXPECT_TRUE(fs::is_symlink(downloadedFolder("unlistable")));
  // The empty built-in folder stays because the bundle is left untouched.
  EXPECT_TRUE(fs::exists(builtInFolder("空")));
  EXPECT_TRUE(fs::exists(bundle.path() / "epubs" / "notes.txt")) << "the bundle is never changed";
}

TEST_F(ShelfList, UncategorisedLeavesOffAHiddenDownloadedBookThatIsInNoCategory) {
  writeFourBooks();
  ASSERT_TRUE(foundation::writePropertyListFile(shelf::allCategoriesFile(), foundation::Array{"武侠"}));
  writeCategory("武侠", {"A"});
  // D is a downloaded book that is hidden and in no category.
  setDeleted({"D"});
  setCategory("未分类");
  // "未分类" drops A, filed in 武侠, and D, hidden and unfiled, leaving C and B.
  EXPECT_EQ(titlesOf(ShelfContents::load()), (Titles{"C", "B"}));
  setCategory("全部");
  EXPECT_EQ(titlesOf(ShelfContents::load()), (Titles{"D", "C", "B", "A"})) << "elsewhere it hides built-in books only";
}

TEST_F(ShelfList, BuildingTheListRemovesEmptyFoldersAndWritesNoBackupMarks) {
  // Books are marked out of backups when they are put in place; the list,
  // built at every appearance, leaves folders and the books folder's tag alone.
  catalogue::makeBooksFolder();
  ASSERT_TRUE(catalogue::hasCacheDirectoryTag(catalogue::booksFolder()));
  writeSmallBook(downloadedFolder("D"));
  // The tag is removed after D is written, to show that load does not put it back.
  fs::remove(catalogue::booksFolder() / catalogue::kCacheDirectoryTagName);
  fs::create_directories(downloadedFolder("empty"));

  EXPECT_EQ(titlesOf(ShelfContents::load()), Titles{"D"});
  EXPECT_FALSE(fs::exists(downloadedFolder("empty")));
  char value = 0;
  // getxattr returns -1 here because load set no attribute on D.
  EXPECT_EQ(::getxattr(downloadedFolder("D").c_str(), catalogue::kBackupExcludedAttribute, &value, 1), -1);
  EXPECT_FALSE(catalogue::hasCacheDirectoryTag(catalogue::booksFolder()));
  EXPECT_FALSE(fs::exists(downloadedFolder("D") / catalogue::kCacheDirectoryTagName));
}

TEST_F(ShelfList, HiddenBuiltInBooksStayOffOutsideUncategorisedOnlyBuiltInOnes) {
  writeFourBooks();
  ASSERT_TRUE(foundation::writePropertyListFile(shelf::allCategoriesFile(), foundation::Array{"武侠"}));
  writeCategory("武侠", {"A", "B", "D"});
  // The number 7 is not a title and is passed over; B is a hidden built-in book, and D is hidden
  // but downloaded.
  setDeleted({"B", "D", 7});

  // With no category stored, the result matches "全部": only built-in B is left off.
  EXPECT_EQ(titlesOf(ShelfContents::load()), (Titles{"D", "C", "A"}));
  setCategory("全部");
  EXPECT_EQ(titlesOf(ShelfContents::load()), (Titles{"D", "C", "A"}));
  setCategory("武侠");
  // 武侠 shows its titles A, B and D except the hidden built-in B.
  EXPECT_EQ(titlesOf(ShelfContents::load()), (Titles{"D", "A"}));
  // Uncategorised leaves off filed titles and hidden ones, downloaded books too.
  setCategory("未分类");
  EXPECT_EQ(titlesOf(ShelfContents::load()), Titles{"C"});
}

TEST_F(ShelfList, AUserCategoryShowsItsTitlesOnceEachAndNothingItCannotFind) {
  writeFourBooks();
  // D is listed twice and "无此书" names no book on the shelf.
  writeCategory("武侠", {"D", "B", "D", "无此书"});
  setCategory("武侠");

  // Each title appears once, and a title with no book adds nothing.
  EXPECT_EQ(titlesOf(ShelfContents::load()), (Titles{"D", "B"}));
}

TEST_F(ShelfList, ACategoryWithoutAReadableFileShowsEveryBook) {
  writeFourBooks();
  const Titles everything{"D", "C", "B", "A"};
  EXPECT_EQ(titlesOf(ShelfContents::load()), everything) << "no stored category";

  setCategory("言情");
  EXPECT_EQ(titlesOf(ShelfContents::load()), everything) << "category file missing";

  // Cut-off XML, so the file cannot be read.
  writeFile(world.home() / "Documents" / "cat_言情.plist", "<plist><array><string>A");
  EXPECT_EQ(titlesOf(ShelfContents::load()), everything) << "category file unreadable";

  // A name with a slash has no category file.
  setCategory("a/b");
  EXPECT_EQ(titlesOf(ShelfContents::load()), everything) << "a name that cannot have a file";
}

TEST_F(ShelfList, UncategorisedSkipsCategoriesWhoseFilesAreMissing) {
  writeFourBooks();
  // "言情" has no file and "../x" cannot have one, so only 武侠's A and D are left off.
  ASSERT_TRUE(foundation::writePropertyListFile(shelf::allCategoriesFile(), foundation::Array{"武侠", "言情", "../x"}));
  writeCategory("武侠", {"A", "D"});
  setCategory("未分类");

  EXPECT_EQ(titlesOf(ShelfContents::load()), (Titles{"C", "B"}));
}

TEST_F(ShelfList, TheListIsKeptUntilDroppedAndEntriesCompareByIdentity) {
  writeSmallBook(builtInFolder("A"));
  ShelfContents contents;
  // allBooks builds the list on its first call and returns the kept list after that.
  const auto first = contents.allBooks();
  ASSERT_EQ(titlesOf(first), Titles{"A"});
  contents.selectedBooks().push_back(first[0]);

  writeSmallBook(builtInFolder("B"));
  EXPECT_EQ(titlesOf(contents.allBooks()), Titles{"A"}) << "kept list";
  // Dropping also clears the selection, as the checks below show.
  contents.dropAllBooks();
  const auto rebuilt = contents.allBooks();
  EXPECT_EQ(titlesOf(rebuilt), (Titles{"B", "A"}));
  // Entries are shared pointers compared by address, so an equal book built again is a different
  // entry.
  EXPECT_NE(rebuilt[1], first[0]) << "a rebuilt entry is another object";
  // An entry of the earlier list would match no tile, yet be moved and deleted.
  EXPECT_FALSE(contents.isSelected(first[0]));
  EXPECT_TRUE(contents.selectedBooks().empty());
}

TEST_F(ShelfList, EditingActsOnlyOnSelectedEntriesOfTheKeptList) {
  for (const char* title : {"A", "B", "C"}) writeSmallBook(builtInFolder(title));
  writeSmallBook(downloadedFolder("A"));
  ShelfContents contents;
  const auto list = contents.allBooks();  // A (downloaded), C, B, A
  // A new object with the same title as list[1] is not an entry of the kept list.
  auto stranger = Book::initWithTitle("C", "", "", "C", 0);
  contents.setSelectedBooks({list[2], stranger, list[0]});
  // shownSelection keeps, in the order chosen, only those chosen entries that belong to the kept
  // list.
  EXPECT_EQ(contents.shownSelection(), (BookList{list[2], list[0]}));

  // A rebuild that keeps the choices: the same books of the new list, in the order chosen.
  writeSmallBook(builtInFolder("D"));
  // list[3] is the built-in A.
  contents.setSelectedBooks({list[2], list[0], list[3]});
  // The rebuild swaps each selected entry for the entry of the same book in the new list.
  contents.rebuildKeepingSelection();
  const auto& fresh = contents.allBooks();
  ASSERT_EQ(titlesOf(fresh), (Titles{"A", "D", "C", "B", "A"}));
  // fresh[3] is B, fresh[0] the downloaded A and fresh[4] the built-in A.
  EXPECT_EQ(contents.selectedBooks(), (BookList{fresh[3], fresh[0], fresh[4]}))
      << "the downloaded A and the built-in A stay two books";
  EXPECT_EQ(contents.shownSelection(), contents.selectedBooks());
}

TEST_F(ShelfList, AnEmptyShelfIsKeptToo) {
  ShelfContents contents;
  EXPECT_TRUE(contents.allBooks().empty());
  writeSmallBook(builtInFolder("A"));
  // The kept empty list hides the new book until it is dropped.
  EXPECT_TRUE(contents.allBooks().empty());
}

TEST_F(ShelfList, CoversOfDownloadedBooksAlwaysHaveAPathBuiltInOnesOnlyWhenTheBundleHasOne) {
  writeSmallBook(builtInFolder("有封面"));
  writeFile(builtInFolder("有封面") / "cover.jpg", "jpeg");
  writeSmallBook(builtInFolder("无封面"));

  // A built-in book gets a cover path only when its bundle folder holds cover.jpg.
  EXPECT_EQ(shelf::coverPathForBook(*Book::initWithTitle("有封面", "", "", "有封面", 0)),
            builtInFolder("有封面") / "cover.jpg");
  EXPECT_EQ(shelf::coverPathForBook(*Book::initWithTitle("无封面", "", "", "无封面", 1)), std::nullopt);
  // A downloaded book gets its folder's cover.jpg path even when no file is there.
  EXPECT_EQ(shelf::coverPathForBook(*Book::initWithTitle("D", "", "download", "D", 0)),
            downloadedFolder("D") / "cover.jpg");
  // A downloaded book given "../x" gets no path.
  EXPECT_EQ(shelf::coverPathForBook(*Book::initWithTitle("x", "", "download", "../x", 0)), std::nullopt);
}

TEST_F(ShelfList, HidingBooksWorksWithoutAnEarlierListAndListsEachTitleOnce) {
  ASSERT_FALSE(UserDefaults::standard().object(shelf::kDeletedBooksKey));
  shelf::addDeletedBooks({"A", "B"});
  // B, named in both calls, is stored once.
  shelf::addDeletedBooks({"B", "C"});
  EXPECT_EQ(shelf::deletedBooks(), (Titles{"A", "B", "C"}));

  // Reopening reads the stored defaults again, which shows that adding wrote them out.
  UserDefaults::reopenStandard();
  EXPECT_EQ(shelf::deletedBooks(), (Titles{"A", "B", "C"})) << "synchronised";
  shelf::restoreDeletedBooks();
  // Restoring removes the key entirely rather than storing an empty list.
  EXPECT_FALSE(UserDefaults::standard().object(shelf::kDeletedBooksKey));
}

TEST(BuiltInShelf, TheBundledBooksStandOnAFreshShelfAndOpen) {
  testsupport::TestWorld world;
  // This test uses the real bundled books and no fixture books.
  const BookList books = ShelfContents::load();
  ASSERT_EQ(titlesOf(books), (Titles{"青石渡", "檐下燕"}));
  // The first shelf entry is the later bundled book, so its index is 1.
  EXPECT_EQ(books[0]->bookIndex(), 1);
  for (const auto& book : books) {
    SCOPED_TRACE(book->bookTitle());
    const auto cover = shelf::coverPathForBook(*book);
    ASSERT_TRUE(cover.has_value());
    EXPECT_TRUE(fs::is_regular_file(*cover));
  }
  // Opening reads the book from its bundle folder: five spine items, with prePath set to that
  // folder.
  const auto opened = shelf::openBookForReading(*books[0]);
  ASSERT_TRUE(opened.opened());
  EXPECT_EQ(opened.content->_spine.size(), 5u);
  EXPECT_EQ(opened.content->prePath, (foundation::bundleDirectory() / "epubs" / "青石渡").string());
}
