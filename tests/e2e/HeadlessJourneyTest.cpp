// Runs the novelshelf program itself, headless, as a user of the scripts would.
#include <gtest/gtest.h>

#include "tests/e2e/CatalogueProcess.h"
#include "tests/e2e/HeadlessProgram.h"
#include "tests/host/PngSize.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using e2e::ProgramRun;

// Each test gets a fresh temporary folder. The program's home is "home" inside it.
struct HeadlessJourney : ::testing::Test {
  // Runs the program with the arguments in `folder`, its home inside it.
  ProgramRun novelshelf(const std::vector<std::string>& arguments, const std::string& environment = "") {
    // `environment` is put in front of the command as a shell prefix.
    return e2e::runNovelshelf(folder.path(), arguments, environment);
  }
  ProgramRun headless(const std::string& device, const std::string& script) {
    // The script file is rewritten on each call. A test that loops over devices therefore reuses
    // the same home for every run.
    std::ofstream(folder.path() / "journey.script") << script;
    return novelshelf({"--headless", "--device", device, "--script", "journey.script", "--home", "home"});
  }

  testsupport::TempFolder folder;
};

}  // namespace

TEST_F(HeadlessJourney, TapsExpectsTheShelfAndScreenshotsAtTwoPixelsAPoint) {
  // Screenshots are at two pixels a point. For example a 320×480 screen gives 640×960, and a
  // 768×1024 tablet gives 1536×2048.
  const std::vector<std::pair<std::string, std::pair<int, int>>> devices = {
      {"phone", {640, 960}}, {"phone568", {640, 1136}}, {"tablet", {1536, 2048}}};
  for (const auto& [device, size] : devices) {
    const std::string shot = device + ".png";
    const ProgramRun run = headless(device,
                             "wait 0.5\n"
                             "tap 30 470\n"  // the shelf's own tab
                             "wait 0.5\n"
                             "expect 书架\n"
                             "expect 青石渡\n"
                             "dump\n"
                             "screenshot " + shot + "\n");
    EXPECT_EQ(run.status, 0) << device << ":\n" << run.output;
    // A dump prints a view's text in quotes, so finding "\"青石渡\"" shows the book was listed as a
    // view.
    EXPECT_NE(run.output.find("\"青石渡\""), std::string::npos) << run.output;
    EXPECT_EQ(hosttest::pngSize(folder.path() / shot), size) << device;
  }
}

TEST_F(HeadlessJourney, BadScriptLineExitsNamingTheLine) {
  const ProgramRun run = headless("phone", "wait 0.5\ntap here\nscreenshot never.png\n");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("line 2 (\"tap here\"): tap needs X Y"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(folder.path() / "never.png"));
}

TEST_F(HeadlessJourney, FailedExpectExitsNamingTheLine) {
  // The second expect names a text no view shows. Nothing after it runs.
  const ProgramRun run = headless("phone", "expect 书架\nexpect 没有这本书\nscreenshot never.png\n");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("line 2 (\"expect 没有这本书\"): no visible view shows \"没有这本书\""), std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(folder.path() / "never.png"));
}

TEST_F(HeadlessJourney, WithoutADisplayTheDemoRunsHeadless) {
  // The demo browses the catalogue as well.
  e2e::CatalogueProcess catalogue(folder.path());
  ASSERT_TRUE(catalogue.isServing());
  catalogue.becomeCatalogueOf(folder.path() / "home");
  // With both display variables removed and no arguments, the program plays its demo without a
  // window. It must say so in its output and write the first shelf screenshot at phone size.
  const ProgramRun run = novelshelf({}, "env -u DISPLAY -u WAYLAND_DISPLAY NOVELSHELF_HOME=home");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
  EXPECT_EQ(hosttest::pngSize(folder.path() / "novelshelf-demo-screenshots" / "01-shelf.png"),
            std::make_pair(640, 960));
}

TEST_F(HeadlessJourney, BadOptionsExitWithTheUsage) {
  // An unknown device gives exit status 2, along with the usage text.
  const ProgramRun run = novelshelf({"--headless", "--device", "watch", "--script", "x.script"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("unknown device \"watch\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("usage: novelshelf"), std::string::npos) << run.output;
}

// Each device starts from a home of its own (a fresh fixture): the reader
// remembers the page and the first-run picture.
class ReadingJourney : public HeadlessJourney, public ::testing::WithParamInterface<std::string> {};

TEST_P(ReadingJourney, OpensABookTurnsPagesAndComesBackToTheShelf) {
  {
    const std::string device = GetParam();
    // Widths are in points: 768 on the tablet, 320 on both phones. toolbarY is the height of the
    // toolbar row on each screen.
    const double width = device == "tablet" ? 768 : 320;
    const double toolbarY = device == "tablet" ? 1002 : device == "phone568" ? 546 : 458;
    // std::to_string prints six decimals, so the phone gives "300.000000".
    const std::string right = std::to_string(width - 20);
    const ProgramRun run = headless(device,
                                    "wait 0.5\n"
                                    "expect 书架\n"
                                    "expect 青石渡\n"
                                    "screenshot " + device + "-shelf.png\n"
                                    "tap 90 150\n"
                                    "wait 2\n"
                                    "tap 160 300\n"  // the first-run picture goes, the controls hide
                                    "wait 1\n"
                                    "expect 页码 1/\n"
                                    "tap " + right + " 300\n"
                                    "wait 1\n"
                                    "expect 页码 2/\n"
                                    "drag " + right + " 250 20 250 0.3\n"
                                    "wait 1\n"
                                    "expect 页码 3/\n"
                                    "screenshot " + device + "-reader.png\n"
                                    "tap 160 300\n"  // the controls again
                                    "wait 1\n"
                                    "tap 26 " + std::to_string(toolbarY) + "\n"  // 书架
                                    "wait 1\n"
                                    "expect 全部\n"
                                    "screenshot " + device + "-back.png\n");
    EXPECT_EQ(run.status, 0) << device << ":\n" << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ReadingJourney, ::testing::Values("phone", "phone568", "tablet"));

// The demo that scripts/run plays without a display, on each device it offers.
class DemoJourney : public HeadlessJourney, public ::testing::WithParamInterface<std::string> {};

TEST_P(DemoJourney, TheDemoPlaysToItsEnd) {
  e2e::CatalogueProcess catalogue(folder.path());
  ASSERT_TRUE(catalogue.isServing());
  catalogue.becomeCatalogueOf(folder.path() / "home");
  // The demo script is found two folders above the program binary, under resources.
  const fs::path script = fs::path(NOVELSHELF_PROGRAM).parent_path().parent_path() / "resources" / "demo.script";
  const ProgramRun run = novelshelf(
      {"--headless", "--device", GetParam(), "--script", script.string(), "--screenshots", "shots", "--home", "home"});
  EXPECT_EQ(run.status, 0) << GetParam() << ":\n" << run.output;
  // These numbered screenshots exist only if the demo script reached them.
  EXPECT_TRUE(fs::exists(folder.path() / "shots" / "08-back-from-background.png")) << run.output;
  EXPECT_TRUE(fs::exists(folder.path() / "shots" / "22-tag-cloud-turning.png")) << run.output;
}

// One demo run for each device.
INSTANTIATE_TEST_SUITE_P(Devices, DemoJourney, ::testing::Values("phone", "phone568", "tablet"));
