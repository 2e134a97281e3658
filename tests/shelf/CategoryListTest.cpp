/*
 * Tests CategoryList, which keeps the ordered names of user categories in a list file, with one
 * "cat_<name>.plist" file of titles per category in the Documents folder. The fixture reads that
 * folder directly. Each test can then check three things against each other: the names in memory,
 * the list file read back through readAllCategories, and the category files on disk. The tests
 * cover which names add accepts, that a category file already present keeps its titles, and that
 * an unreadable list file is copied aside before anything overwrites it. They also check that
 * failed atomic writes leave names and files unchanged, and that removal takes the name off the
 * list before its file.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "shelf/CategoryFiles.h"
#include "shelf/CategoryList.h"
#include "tests/shelf/ShelfFixtures.h"

namespace fs = std::filesystem;
using shelf::CategoryList;
using Change = shelf::CategoryList::Change;
using Titles = std::vector<std::string>;

namespace {

class Categories : public shelftest::ShelfWorld {
 protected:
  fs::path documents() const { return world.home() / "Documents"; }
  // The category files in the documents folder, by name without "cat_" and ".plist".
  Titles categoryFilesOnDisk() const {
    Titles names;
    // A folder that cannot be listed counts as holding no files.
    for (const auto& name : foundation::listFolder(documents()).value_or(Titles{})) {
      // substr(4, size - 10) drops the 4 bytes of "cat_" and the 6 of ".plist": "cat_a.plist" is
      // 11 bytes, giving substr(4, 1) = "a".
      if (name.starts_with("cat_") && name.ends_with(".plist")) names.push_back(name.substr(4, name.size() - 10));
    }
    // The sort makes results independent of listing order. std::string compares bytes as unsigned,
    // so " a" (0x20) sorts before "a" (0x61), and both sort before the UTF-8 names, which start at
    // 0xE5 and above.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The files that hold an unreadable category list put aside.
  Titles asideCopies() const {
    Titles names;
    for (const auto& name : foundation::listFolder(documents()).value_or(Titles{})) {
      // Collects the contents of each aside copy rather than its file name, so tests can compare
      // them with the bytes first written.
      if (name.starts_with("allcats.plist.corrupt-")) names.push_back(*foundation::readFile(documents() / name));
    }
    return names;
  }
};

}  // namespace

TEST_F(Categories, NamesTheChooserAcceptsAndRefuses) {
  struct Case {
    std::string name;
    Change change;
  };
  // Cases run in order on one list, so a repeated name meets the earlier add and returns nothing,
  // as does the empty name. Names are refused if they hold a slash, a parent reference, a
  // backslash or a newline, or if they run to 300 bytes.
  const Case cases[] = {
      {"武侠", Change::done},
      {"武侠", Change::nothing},
      {"", Change::nothing},
      {" a", Change::done},
      {"a", Change::done},  // a leading space makes another category
      {"全部", Change::done},  // named like a fixed row, accepted like any other
      {"a/b", Change::refusedName},
      {"../x", Change::refusedName},
      {"a\\b", Change::refusedName},
      {"a\nb", Change::refusedName},
      {std::string(300, 'x'), Change::refusedName},
  };
  auto list = CategoryList::load();
  // With no list file, load yields an empty list.
  EXPECT_TRUE(list.names().empty()) << "first use: no list yet";
  // Only the first 20 bytes are printed, which keeps the message short for the 300-byte name.
  for (const auto& c : cases) EXPECT_EQ(list.add(c.name), c.change) << "\"" << c.name.substr(0, 20) << "\"";

  // The list keeps the order of adding, unlike the sorted file names checked below.
  const Titles expected{"武侠", " a", "a", "全部"};
  EXPECT_EQ(list.names(), expected);
  EXPECT_EQ(shelf::readAllCategories(), expected);
  EXPECT_EQ(categoryFilesOnDisk(), (Titles{" a", "a", "全部", "武侠"}));
  // A newly added category's file holds no titles.
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), Titles{});
  EXPECT_EQ(CategoryList::load().names(), expected);
}

TEST_F(Categories, ANameWhoseFileIsAlreadyThereKeepsItsTitles) {
  ASSERT_TRUE(shelf::writeCategoryTitles("旧", {"X", "Y"}));
  auto list = CategoryList::load();
  // Adding must not replace the file already there with an empty one.
  EXPECT_EQ(list.add("旧"), Change::done);
  EXPECT_EQ(shelf::readCategoryTitles("旧"), (Titles{"X", "Y"}));
  EXPECT_EQ(shelf::readAllCategories(), Titles{"旧"});
}

TEST_F(Categories, AnUnreadableListIsPutAsideBeforeTheFirstAddCanOverwriteIt) {
  // The three unreadable inputs are cut-off XML, a dictionary instead of an array, and an array
  // with a number among its strings.
  const std::string unreadable[] = {
      "<plist",
      foundation::propertyListToXml(foundation::Dictionary{{"武侠", "x"}}),
      foundation::propertyListToXml(foundation::Array{"武侠", 3}),
  };
  for (const auto& bytes : unreadable) {
    SCOPED_TRACE(bytes);
    // Clearing the folder stops aside copies from one case showing up in the next.
    fs::remove_all(documents());
    writeFile(shelf::allCategoriesFile(), bytes);
    auto list = CategoryList::load();
    EXPECT_TRUE(list.names().empty());
    // load itself makes the aside copy, before any add is made.
    EXPECT_EQ(asideCopies(), Titles{bytes});
    EXPECT_EQ(list.add("新"), Change::done);
    EXPECT_EQ(shelf::readAllCategories(), Titles{"新"});
    // Writing the new list after the add leaves the aside copy where it was.
    EXPECT_EQ(asideCopies(), Titles{bytes}) << "the earlier list is still there to recover";
  }
}

TEST_F(Categories, AFailedWriteChangesNeitherTheNamesNorTheFiles) {
  auto list = CategoryList::load();
  ASSERT_EQ(list.add("武侠"), Change::done);
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"A"}));

  // failAtomicWriteBeforeRenameAfter(n) lets n atomic writes through and fails the next one. With
  // 0 the new category file's write fails. With 1 that file is written and the list's write fails,
  // so add must also remove the file it just wrote.
  for (int writesBefore : {0, 1}) {  // the category file's write, then the list's
    foundation::testing::failAtomicWriteBeforeRenameAfter(writesBefore);
    EXPECT_EQ(list.add("言情"), Change::writeFailed) << writesBefore;
    EXPECT_EQ(list.names(), Titles{"武侠"});
    EXPECT_EQ(shelf::readAllCategories(), Titles{"武侠"});
    EXPECT_EQ(categoryFilesOnDisk(), Titles{"武侠"}) << "no file left of a category that was not added";
  }

  // Deleting writes the list first: a failure keeps the category and its titles.
  foundation::testing::failNextAtomicWriteBeforeRename();
  // With the list write failing, the category's file and its title "A" must stay.
  EXPECT_EQ(list.remove(0), Change::writeFailed);
  EXPECT_EQ(list.names(), Titles{"武侠"});
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), Titles{"A"});
}

TEST_F(Categories, DeletingTakesTheNameOffTheListThenRemovesItsFile) {
  auto list = CategoryList::load();
  for (const char* name : {"一", "二", "三"}) ASSERT_EQ(list.add(name), Change::done);
  // Index 3 is past the end of three names, so nothing changes.
  EXPECT_EQ(list.remove(3), Change::nothing);
  EXPECT_EQ(list.remove(1), Change::done);
  EXPECT_EQ(list.names(), (Titles{"一", "三"}));
  EXPECT_EQ(shelf::readAllCategories(), (Titles{"一", "三"}));
  EXPECT_EQ(categoryFilesOnDisk(), (Titles{"一", "三"}));

  // A file that cannot be removed leaves the name off the list all the same.
  foundation::testing::keepOnRemoval(*shelf::categoryFile("一"));
  // keepOnRemoval makes removing that file leave it in place, yet remove still reports done
  // because the list was written.
  EXPECT_EQ(list.remove(0), Change::done);
  // nullopt turns off the kept file, so later removals act normally.
  foundation::testing::keepOnRemoval(std::nullopt);
  EXPECT_EQ(shelf::readAllCategories(), Titles{"三"});
}
