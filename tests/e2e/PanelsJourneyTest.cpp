// The reader's chapter list, bookmarks and settings panel, played by the
// program itself, headless, on every device.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Chinese numerals for chapters one to twenty-four. Index i gives chapter i + 1, so the array must
// hold kChapters names.
const char* const kChapterNames[] = {"一",   "二",   "三",   "四",     "五",     "六",     "七",     "八",
                                     "九",   "十",   "十一", "十二",   "十三",   "十四",   "十五",   "十六",
                                     "十七", "十八", "十九", "二十",   "二十一", "二十二", "二十三", "二十四"};
constexpr int kChapters = 24;

// Each string is placed between the tags exactly as it is. The file names and titles given here
// need no XML escaping.
std::string plistOfStrings(const std::vector<std::string>& strings) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<array>
)";
  for (const auto& s : strings) xml += "\t<string>" + s + "</string>\n";
  return xml + "</array>\n</plist>\n";
}

// A downloaded book of 24 short chapters, "第一章 长河" to "第二十四章 长河",
// so that the chapter list is longer than any screen.
void writeLongBook(const fs::path& home) {
  // spine.plist lists the chapter files in reading order, and spineTitle.plist lists their titles
  // in the same order.
  const fs::path folder = home / "Library" / "Caches" / "books" / "长河录";
  fs::create_directories(folder);
  std::vector<std::string> spine, titles;
  for (int i = 0; i < kChapters; ++i) {
    const std::string file = "chapter" + std::to_string(i + 1) + ".txt";
    spine.push_back(file);
    titles.push_back(std::string("第") + kChapterNames[i] + "章 长河");
    // Each chapter file opens with its title, then two short paragraphs.
    std::ofstream(folder / file) << titles.back() << "\n\n"
                                 << "河水从山里流出来，一路向东。岸边的人家在清早打开门，看见雾从水面上升起来。\n\n"
                                 << "撑船的老人把竹篙插进水里，船慢慢离开了码头。\n";
  }
  std::ofstream(folder / "spine.plist") << plistOfStrings(spine);
  std::ofstream(folder / "spineTitle.plist") << plistOfStrings(titles);
}

// Screen positions in points, which differ by device.
struct DevicePlaces {
  double width;
  double bookmarkRowY;  // the list's first row
  double sliderY;       // the settings panel's brightness slider
  double sliderRight;   // its thumb at full brightness
};

// Both phones share the width and the list row; only the slider sits lower on phone568.
DevicePlaces placesOn(const std::string& device) {
  if (device == "tablet") return {768, 142, 789, 660};
  if (device == "phone568") return {320, 118, 353, 292};
  return {320, 118, 273, 292};
}

std::string journeyScript(const std::string& device) {
  const DevicePlaces at = placesOn(device);
  // On a phone the swipe goes from x = 280 to 120 along the first row in 0.15 s. That is a
  // leftward drag of 160 points, which shows the row's delete button.
  const std::string swipe = "drag " + std::to_string(at.width - 40) + " " + std::to_string(at.bookmarkRowY) + " " +
                            std::to_string(at.width - 200) + " " + std::to_string(at.bookmarkRowY) + " 0.15\n";
  // The drag goes from the thumb at full brightness to x = 10, to lowest brightness.
  const std::string slide = "drag " + std::to_string(at.sliderRight) + " " + std::to_string(at.sliderY) + " 10 " +
                            std::to_string(at.sliderY) + " 0.4\n";
  // The final expects confirm that the font, night and brightness changes and the tap outside the
  // panel left the place at chapter 6, page 1.
  return "wait 0.5\n"
         "tap \"长河录\"\n"
         "wait 3\n"
         "tap 160 300\n"  // the first-run picture goes
         "wait 1\n"
         "tap 160 300\n"  // the controls show
         "wait 1\n"
         "screenshot " + device + "-toolbar.png\n"
         "tap \"目录\"\n"
         "wait 1\n"
         "expect 第一章 长河\n"
         "tap \"第六章 长河\"\n"
         "wait 1\n"
         "tap 160 300\n"  // the controls go: the top label shows the place
         "wait 1\n"
         "expect 章节 6/24\n"
         "tap 160 300\n"
         "wait 1\n"
         "tap \"书签\"\n"
         "wait 0.3\n"
         "expect 已加入书签.\n"
         "wait 1.5\n"
         "tap \"目录\"\n"
         "wait 1\n"
         "expect 第六章 长河\n"
         "screenshot " + device + "-list-middle.png\n"
         "# the list scrolled to the current chapter: the first is not on screen\n"
         "dump\n"
         "tap \"书签\"\n"
         "wait 1\n"
         "expect (第\n" +
         swipe +
         "wait 0.5\n"
         "expect 删除\n"
         "screenshot " + device + "-bookmark-delete.png\n"
         "tap \"删除\"\n"
         "wait 0.5\n"
         "# the bookmark row is gone\n"
         "dump\n"
         "tap \"关闭\"\n"
         "wait 1\n"
         "tap \"设置\"\n"
         "wait 1\n"
         "screenshot " + device + "-settings.png\n"
         "tap \"A+\"\n"
         "wait 1\n"
         "tap \"夜间\"\n"
         "wait 1\n"
         "screenshot " + device + "-night.png\n" +
         slide +
         "wait 1\n"
         "screenshot " + device + "-lowest-brightness.png\n"
         "tap 20 100\n"  // outside the panel: it closes, no page turns
         "wait 1\n"
         "tap 160 300\n"
         "wait 1\n"
         "expect 章节 6/24\n"
         "expect 页码 1/\n";
}

class PanelsJourney : public ::testing::TestWithParam<std::string> {
 protected:
  // Each device gets its own folder and home.
  testsupport::TempFolder folder;
};

}  // namespace

TEST_P(PanelsJourney, ChaptersBookmarksAndSettingsFromTheReadersToolbar) {
  const std::string device = GetParam();
  // The book is written before the run, so it is on the shelf at launch.
  writeLongBook(folder.path() / "home");
  std::ofstream(folder.path() / "journey.script") << journeyScript(device);
  const e2e::ProgramRun run = e2e::runNovelshelf(
      folder.path(), {"--headless", "--device", device, "--script", "journey.script", "--home", "home"});
  ASSERT_EQ(run.status, 0) << device << ":\n" << run.output;

  // The two dumps: the list at chapter six, then the bookmarks after the delete.
  const auto dumps = e2e::dumpsOf(run.output);
  ASSERT_GE(dumps.size(), 2u) << run.output;
  // The two script dumps: the chapter list, then the bookmarks after the delete.
  const std::string& list = dumps[dumps.size() - 2];
  const std::string& afterDelete = dumps.back();
  EXPECT_NE(list.find("\"第六章 长河\""), std::string::npos) << list;
  EXPECT_EQ(list.find("\"第一章 长河\""), std::string::npos) << "the first chapter is scrolled away:\n" << list;
  // Bookmark rows are the only text containing "(第", the same text the script expected before the
  // swipe.
  EXPECT_EQ(afterDelete.find("(第"), std::string::npos) << "the bookmark row is gone:\n" << afterDelete;
  // 关闭 still shows, so the panel stayed open after the delete.
  EXPECT_NE(afterDelete.find("\"关闭\""), std::string::npos) << afterDelete;
  for (const char* shot : {"-toolbar.png", "-list-middle.png", "-bookmark-delete.png", "-settings.png", "-night.png",
                           "-lowest-brightness.png"}) {
    EXPECT_TRUE(fs::exists(folder.path() / (device + shot))) << device + shot;
  }
}

// One run for each device.
INSTANTIATE_TEST_SUITE_P(Devices, PanelsJourney, ::testing::Values("phone", "phone568", "tablet"));
