// The shelf's menu, editing mode, the category chooser and deleting, played by
// the program itself, headless, on a phone and a tablet.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// A downloaded book of one chapter, beside the built-in 青石渡 and 檐下燕.
void writeDownloadedBook(const fs::path& home, const std::string& title) {
  // Each book lives in its own folder under Library/Caches/books in the test's home, holding a
  // spine list and a list of spine titles, one entry each, beside the single chapter file they
  // name.
  const fs::path folder = home / "Library" / "Caches" / "books" / title;
  fs::create_directories(folder);
  // Wraps one string in a one-item Array and gives its XML property-list text, so both lists below
  // come out in the same form.
  auto list = [](const std::string& item) { return foundation::propertyListToXml(foundation::Array{item}); };
  std::ofstream(folder / "spine.plist") << list("c1.txt");
  std::ofstream(folder / "spineTitle.plist") << list("第一章");
  std::ofstream(folder / "c1.txt") << "第一章\n\n正文。\n";
}

// Screenshot names start with the device, so each instance writes its own files. The three dump
// lines come after hiding the built-in books, after moving 青石渡 and 长河录 into the newly typed
// category 武侠, and after deleting 青石渡; the test reads the dumps in that order.
std::string journeyScript(const std::string& device) {
  return "wait 0.5\n"
         "tap \"菜单\"\n"
         "wait 0.5\n"
         "expect 请选择操作：\n"
         "screenshot " + device + "-menu.png\n"
         "tap \"1.隐藏内置小说\"\n"
         "wait 1\n"
         "expect 内置书籍已隐藏.\n"
         "dump\n"
         "wait 2.5\n"  // the tip goes
         "tap \"菜单\"\n"
         "wait 0.5\n"
         "tap \"2.恢复内置小说\"\n"
         "wait 3\n"
         "expect 青石渡\n"
         "tap \"编辑\"\n"
         "wait 0.5\n"
         "tap \"青石渡\"\n"
         "wait 0.5\n"
         "tap \"长河录\"\n"
         "wait 0.5\n"
         "screenshot " + device + "-editing.png\n"
         "tap \"移动到\"\n"
         "wait 0.5\n"
         "tap \"新建分类\"\n"
         "wait 0.5\n"
         "type 武侠\n"
         "screenshot " + device + "-new-category.png\n"
         "tap \"确定\"\n"
         "wait 0.5\n"
         "screenshot " + device + "-chooser.png\n"
         "tap \"武侠\"\n"
         "wait 1\n"
         "expect 完成\n"
         "dump\n"
         "tap \"青石渡\"\n"
         "wait 0.5\n"
         "tap \"删除\"\n"
         "wait 0.5\n"
         "expect 你确定要删除1部书吗?\n"
         "screenshot " + device + "-delete.png\n"
         "tap \"Yes\"\n"
         "wait 1\n"
         "dump\n";
}

// Gives the value under `key` in the preferences property list named after kBundleIdentifier, or
// nothing when the file gives nothing, is not a dictionary, or lacks the key.
std::optional<foundation::Value> storedValue(const fs::path& home, const std::string& key) {
  const auto store = foundation::readPropertyListFile(home / "Library" / "Preferences" /
                                                      (std::string(foundation::kBundleIdentifier) + ".plist"));
  if (!store || !store->asDictionary()) return std::nullopt;
  const auto& values = *store->asDictionary();
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// Each parameter gets a fresh temporary folder, so each device starts from an empty home apart
// from the book written into it.
class ShelfEditingJourney : public ::testing::TestWithParam<std::string> {
 protected:
  testsupport::TempFolder folder;
};

}  // namespace

TEST_P(ShelfEditingJourney, MenuEditingANewCategoryAMoveAndADelete) {
  const std::string device = GetParam();
  const fs::path home = folder.path() / "home";
  writeDownloadedBook(home, "长河录");
  std::ofstream(folder.path() / "journey.script") << journeyScript(device);
  const e2e::ProgramRun run =
      e2e::runNovelshelf(folder.path(), {"--headless", "--device", device, "--script", "journey.script", "--home", "home"});
  ASSERT_EQ(run.status, 0) << device << ":\n" << run.output;

  // The three dumps come last, after whatever the program logged first.
  const auto dumps = e2e::dumpsOf(run.output);
  ASSERT_GE(dumps.size(), 3u) << run.output;
  // Counting from the end skips any earlier dumps: with five dumps, the hidden one is index 2.
  const std::string& hidden = dumps[dumps.size() - 3];
  EXPECT_EQ(hidden.find("\"青石渡\""), std::string::npos) << "the built-in books are hidden:\n" << hidden;
  EXPECT_NE(hidden.find("\"长河录\""), std::string::npos) << hidden;
  const std::string& moved = dumps[dumps.size() - 2];
  EXPECT_NE(moved.find("\"武侠\""), std::string::npos) << "the title names the category moved into:\n" << moved;
  // The moved view shows only the category 武侠, so 檐下燕, which was not moved, must be missing from
  // it.
  EXPECT_EQ(moved.find("\"檐下燕\""), std::string::npos) << "only the moved books show:\n" << moved;
  EXPECT_NE(moved.find("\"移动到\""), std::string::npos) << "still editing:\n" << moved;
  const std::string& deleted = dumps.back();
  EXPECT_EQ(deleted.find("\"青石渡\""), std::string::npos) << deleted;
  EXPECT_NE(deleted.find("\"长河录\""), std::string::npos) << deleted;

  // The new category is the only one listed. Its file holds both moved books in the order they
  // were tapped, and the equality checks that order.
  EXPECT_EQ(foundation::readPropertyListFile(home / "Documents" / "allcats.plist"), foundation::Value(foundation::Array{"武侠"}));
  EXPECT_EQ(foundation::readPropertyListFile(home / "Documents" / "cat_武侠.plist"),
            foundation::Value(foundation::Array{"青石渡", "长河录"}));
  // The chosen category stays current after the move, and the deleted built-in book is recorded by
  // name in the preferences.
  EXPECT_EQ(storedValue(home, "currcat"), foundation::Value("武侠"));
  EXPECT_EQ(storedValue(home, "deletedBooks"), foundation::Value(foundation::Array{"青石渡"}));
  // Deleting 青石渡 must leave the downloaded book's cached files in place.
  EXPECT_TRUE(fs::exists(home / "Library" / "Caches" / "books" / "长河录" / "spine.plist"));
  // Screenshots are expected in the folder given to runNovelshelf, not in the home.
  for (const char* shot : {"-menu.png", "-editing.png", "-new-category.png", "-chooser.png", "-delete.png"}) {
    EXPECT_TRUE(fs::exists(folder.path() / (device + shot))) << device + shot;
  }
}

// One run per device, which the test reads through GetParam.
INSTANTIATE_TEST_SUITE_P(Devices, ShelfEditingJourney, ::testing::Values("phone", "tablet"));
