/*
 * Covers the file helpers, each test over its own TempFolder. They are name checks, listing that
 * returns an optional so an empty folder differs from a failure, atomic writes that create missing
 * parent folders, moves, removal, and moving a file aside under a fresh name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Files.h"
#include "tests/support/TestEnvironment.h"

using namespace foundation;

TEST(Files, SafePathComponent) {
  struct Case {
    std::string name;
    bool safe;
  };
  // The length limit sits between 255 and 256 x's. A name that only starts with ".." is allowed,
  // while "." and ".." alone are not, and neither is a separator or a control character.
  const Case cases[] = {
      {"红楼梦", true},     {"a b.txt", true},   {"..hidden", true}, {"", false},
      {".", false},         {"..", false},       {"a/b", false},     {"a\\b", false},
      {std::string("a\0b", 3), false},          {"tab\there", false}, {"new\nline", false},
      {std::string(255, 'x'), true},            {std::string(256, 'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSafePathComponent(c.name), c.safe) << c.name;
}

TEST(Files, ListingTellsAnEmptyFolderFromAFailure) {
  testsupport::TempFolder dir;
  auto empty = listFolder(dir.path());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(listFolder(dir.path() / "missing"));
  std::ofstream(dir.path() / "file") << "x";
  EXPECT_FALSE(listFolder(dir.path() / "file"));
  ASSERT_TRUE(makeFolders(dir.path() / "b" / "c"));
  // "b" lists before "file" though it was made later, and only the top level appears: "c" does
  // not.
  EXPECT_EQ(*listFolder(dir.path()), (std::vector<std::string>{"b", "file"}));
}

TEST(Files, MoveRemoveAndReadWhole) {
  testsupport::TempFolder dir;
  // The write creates the missing folder "a". readFile gives an empty optional both for a missing
  // file and for a folder, as the last two checks show.
  ASSERT_TRUE(writeFileAtomically(dir.path() / "a" / "x.txt", "正文"));
  EXPECT_EQ(readFile(dir.path() / "a" / "x.txt"), "正文");
  ASSERT_TRUE(moveItem(dir.path() / "a", dir.path() / "b"));
  EXPECT_TRUE(isFolder(dir.path() / "b"));
  EXPECT_FALSE(fileExists(dir.path() / "a"));
  EXPECT_TRUE(removeAll(dir.path() / "b"));
  EXPECT_FALSE(fileExists(dir.path() / "b"));
  EXPECT_FALSE(readFile(dir.path() / "b" / "x.txt"));
  EXPECT_FALSE(readFile(dir.path()));
}

TEST(Files, MovingAsideNeverOverwritesAnEarlierCopy) {
  testsupport::TempFolder dir;
  const auto file = dir.path() / "allcats.plist";
  std::vector<std::filesystem::path> asides;
  for (const char* bytes : {"one", "two", "three"}) {
    ASSERT_TRUE(writeFileAtomically(file, bytes));
    const auto aside = moveAside(file);
    ASSERT_TRUE(aside);
    EXPECT_FALSE(fileExists(file));
    EXPECT_EQ(readFile(*aside), bytes);
    EXPECT_EQ(aside->filename().string().rfind("allcats.plist.corrupt-", 0), 0u) << *aside;
    asides.push_back(*aside);
  }
  EXPECT_EQ(readFile(asides[0]), "one") << "each copy kept under a name of its own";
  EXPECT_EQ(readFile(asides[1]), "two");
  EXPECT_FALSE(moveAside(dir.path() / "missing.plist"));
}
