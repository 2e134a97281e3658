// The catalogue's tabs end to end: the program itself, headless on every
// device, against a catalogue the test builds and serves on a free port.
#include <gtest/gtest.h>

#include "tests/e2e/CatalogueProcess.h"
#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// One script for every device: texts are tapped, never places.
std::string journey(const std::string& device) {
  // With device "phone" the prefix is "screenshot phone-", so the next line gives "screenshot
  // phone-newest.png".
  const std::string shot = "screenshot " + device + "-";
  // Each expect must find a visible view showing the text, otherwise the run exits with a failure.
  // The waits give loading and animations time to finish before the next step.
  return "wait 0.5\n"
         "tap \"最新\"\n"
         "wait 2\n"
         "expect 云栖山记\n" +
         shot + "newest.png\n" +
         "tap \"云栖山记\"\n"
         "wait 1\n"
         "expect 《云栖山记》简介\n" +
         shot + "panel.png\n" +
         "tap \"《云栖山记》简介\"\n"
         "wait 1\n"
         "tap \"下 载\"\n"
         "wait 3\n"
         "expect 阅 读\n" +
         shot + "downloaded.png\n" +
         "tap \"阅 读\"\n"
         "wait 3\n"
         "tap 160 300\n"  // the first-run picture goes, the controls hide
         "wait 1\n"
         "expect 页码 1/\n" +
         shot + "reader.png\n" +
         "tap 160 300\n"  // the controls again
         "wait 1\n"
         "tap \"书架\"\n"
         "wait 1\n"
         "tap \"专题\"\n"
         "wait 2\n"
         "tap \"· 江湖\"\n"
         "wait 2\n"
         "expect 十里铺灯影\n" +
         shot + "topic.png\n" +
         "tap \"分类\"\n"
         "wait 2\n" +
         shot + "tags.png\n" +
         "tap \"悬疑\"\n"
         "wait 2\n"
         "expect 十里铺灯影\n" +
         shot + "tag.png\n" +
         "tap \"搜索\"\n"
         "wait 2\n"
         "tap \"书名、作者或关键词\"\n"
         "type 湖心岛\n"
         "key return\n"
         "wait 2\n"
         "expect '湖心岛'搜索结果\n"
         "expect 湖心岛守塔人\n" +
         shot + "search.png\n" +
         "tap \"搜索\"\n"  // the selected tab again: back to the search screen
         "wait 2\n"
         "tap \"· 剑客\"\n"
         "wait 2\n"
         "expect '剑客'搜索结果\n"
         "expect 青锋别调\n" +
         shot + "keyword.png\n" +
         "tap \"搜索\"\n"
         "wait 2\n" +
         shot + "cloud.png\n" +
         "tap \"狐\"\n"
         "wait 2\n"
         "expect '狐'搜索结果\n"
         "expect 采药女与狐\n" +
         shot + "cloud-label.png\n";
}

// The parameter is the device name passed to --device.
class CatalogueJourney : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(CatalogueJourney, BrowsesDownloadsReadsAndSearchesTheCatalogue) {
  testsupport::TempFolder folder;
  // Builds and serves a catalogue in the temporary folder. If it cannot serve, ASSERT_TRUE ends
  // the test.
  e2e::CatalogueProcess catalogue(folder.path());
  ASSERT_TRUE(catalogue.isServing());
  const std::string device = GetParam();
  // Writes home/config.json to point at the served catalogue. This must be done before the program
  // starts.
  catalogue.becomeCatalogueOf(folder.path() / "home");
  // runNovelshelf changes into the folder first, so the relative "journey.script", "home" and
  // "shots" are all found there.
  std::ofstream(folder.path() / "journey.script") << journey(device);
  const auto run = e2e::runNovelshelf(folder.path(), {"--headless", "--device", device, "--script", "journey.script",
                                                      "--home", "home", "--screenshots", "shots"});
  EXPECT_EQ(run.status, 0) << device << ":\n" << run.output;
  // The eleven names match the script's screenshot lines. A missing file shows how far the script
  // got before it stopped.
  for (const char* name : {"newest", "panel", "downloaded", "reader", "topic", "tags", "tag", "search", "keyword",
                           "cloud", "cloud-label"}) {
    EXPECT_TRUE(fs::exists(folder.path() / "shots" / (device + "-" + name + ".png"))) << name;
  }
  // When the variable is set, the screenshots are also copied there. Existing files are
  // overwritten, so a later run replaces earlier pictures.
  if (const char* keep = std::getenv("NOVELSHELF_KEEP_SCREENSHOTS")) {
    fs::create_directories(keep);
    fs::copy(folder.path() / "shots", keep, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  }
}

// One run for each device.
INSTANTIATE_TEST_SUITE_P(Devices, CatalogueJourney, ::testing::Values("phone", "phone568", "tablet"));
