// What a new user meets first, on every device, read from the program's
// dumps: the page of our other applications below the status bar and closable
// while its failure notice shows, the web-view reader's banner across its area
// on the first page, and the whole tag cloud in its view.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/CatalogueProcess.h"
#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using e2e::DumpedView;

class ScreensFit : public ::testing::TestWithParam<std::string> {
 protected:
  // Plays `script` in `reader` with the other-applications page at `appsPath`
  // of the catalogue's server; gives the run's dumps.
  std::vector<std::vector<DumpedView>> play(const std::string& reader, const std::string& appsPath,
                                            const std::string& script) {
    const std::string base = catalogue.baseURL();
    const std::string root = base.substr(0, base.rfind("tovrelle/"));
    const fs::path home = folder.path() / ("home-" + reader);
    fs::create_directories(home);
    std::ofstream(home / "config.json") << "{\"catalogueBaseURL\": \"" << base << "\", \"otherAppsURL\": \"" << root
                                        << appsPath << "\"}";
    std::ofstream(folder.path() / "journey.script") << script;
    const e2e::ProgramRun run =
        e2e::runNovelshelf(folder.path(), {"--reader", reader, "--headless", "--device", GetParam(), "--script",
                                           "journey.script", "--home", home.string()});
    EXPECT_EQ(run.status, 0) << GetParam() << " " << reader << ":\n" << run.output;
    std::vector<std::vector<DumpedView>> dumps;
    for (const auto& dump : e2e::dumpsOf(run.output)) {
      if (auto views = e2e::viewsOf(dump); !views.empty()) dumps.push_back(std::move(views));  // not log lines
    }
    return dumps;
  }
  std::string shot(const std::string& name) const { return "screenshot " + GetParam() + "-" + name + ".png\n"; }

  testsupport::TempFolder folder;
  e2e::CatalogueProcess catalogue{folder.path()};
};

// Where the status bar ends: 0 when it does not show.
double statusBarBottom(const std::vector<DumpedView>& views) {
  const auto bar = e2e::findView(views, "StatusBar");
  return bar ? views[*bar].maxY() : 0;
}

// The other-applications page's bar starts where the status bar ends, and its
// title and close button lie wholly below it.
void expectPageBarBelowStatusBar(const std::vector<DumpedView>& views, const std::string& where) {
  const double top = statusBarBottom(views);
  const auto title = e2e::findView(views, "ui::Label", "推荐");
  const auto close = e2e::findView(views, "ui::Label", "关闭");
  ASSERT_TRUE(title && close) << where;
  const auto bar = e2e::parentOf(views, *title);
  ASSERT_TRUE(bar) << where;
  EXPECT_EQ(views[*bar].y, top) << where;
  EXPECT_GE(views[*title].y, top) << where;
  EXPECT_GE(views[*close].y, top) << where;
}

}  // namespace

TEST_P(ScreensFit, TheOtherApplicationsPageAndTheTagCloudShowWhole) {
  const std::string device = GetParam();
  ASSERT_TRUE(catalogue.isServing());
  const auto dumps = play("paged", "apps.html",
                          "wait 0.5\n"
                          "tap \"青石渡\"\n"
                          "wait 2\n"
                          "tap 160 300\n"  // the first-run picture goes
                          "wait 1\n"
                          "tap 160 300\n"  // the controls and the status bar show
                          "wait 1\n"
                          "tap \"推荐\"\n"
                          "wait 2\n"
                          "expect novelshelf 诗词\n" +
                              shot("apps") +
                              "dump\n"
                              "tap \"关闭\"\n"
                              "wait 1.5\n"
                              "tap \"书架\"\n"
                              "wait 1\n"
                              "tap \"最新\"\n"  // its list brings the hot keywords
                              "wait 2\n"
                              "tap \"搜索\"\n"
                              "wait 2\n" +
                              shot("cloud") + "dump\n");
  ASSERT_EQ(dumps.size(), 2u);

  const auto& apps = dumps[0];
  ASSERT_TRUE(e2e::findView(apps, "StatusBar")) << "the reader's controls show the status bar";
  expectPageBarBelowStatusBar(apps, device + ", from the paged reader");

  // Every word of the cloud at rest lies inside the cloud's view, clear of
  // the keyword list and the search bar drawn over it.
  const auto& search = dumps[1];
  const auto cloud = e2e::findView(search, "RTagCloudView");
  const auto list = e2e::findView(search, "ui::TableView");
  const auto bar = e2e::findView(search, "ui::SearchBar");
  ASSERT_TRUE(cloud && list && bar);
  int words = 0;
  for (const auto& view : search) {
    if (view.kind != "TouchAbleLabel") continue;
    ++words;
    EXPECT_TRUE(search[*cloud].holds(view)) << device << ": " << view.text << " at y " << view.y;
    EXPECT_FALSE(search[*list].overlaps(view)) << device << ": " << view.text << " under the keyword list";
    EXPECT_FALSE(search[*bar].overlaps(view)) << device << ": " << view.text << " under the search bar";
  }
  EXPECT_EQ(words, 14) << "every hot keyword of the demo shows";
}

TEST_P(ScreensFit, TheWebReadersBannerFillsItsAreaAndAFailedPageStillCloses) {
  const std::string device = GetParam();
  ASSERT_TRUE(catalogue.isServing());
  const auto dumps = play("web", "gone.html",
                          "wait 0.5\n"
                          "tap \"青石渡\"\n"
                          "wait 3\n"  // the banner has arrived and settled
                          "expect 页码 1/\n" +
                              shot("web-first-page") +
                              "dump\n"
                              "tap 160 300\n"
                              "wait 1\n"
                              "tap \"推荐\"\n"
                              "wait 1\n"  // the notice shows for 2 s
                              "expect 页面加载失败\n" +
                              shot("apps-failed") +
                              "dump\n"
                              "tap \"关闭\"\n"  // while the notice shows
                              "wait 1\n"
                              "dump\n");
  ASSERT_EQ(dumps.size(), 3u);

  const auto& page = dumps[0];
  const auto banner = e2e::findView(page, "AdStripView");
  ASSERT_TRUE(banner) << device;
  const auto area = e2e::parentOf(page, *banner);
  ASSERT_TRUE(area);
  EXPECT_GT(page[*banner].width, 0) << device;
  EXPECT_EQ(page[*banner].x, page[*area].x) << device;
  EXPECT_EQ(page[*banner].width, page[*area].width) << device;
  EXPECT_EQ(page[*banner].maxY(), page[*area].maxY()) << device;

  EXPECT_FALSE(e2e::findView(dumps[1], "StatusBar")) << "the web-view reader hides the status bar";
  expectPageBarBelowStatusBar(dumps[1], device + ", from the web-view reader");

  EXPECT_FALSE(e2e::findView(dumps[2], "ui::Label", "关闭")) << device << ": the page has closed";
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreensFit, ::testing::Values("phone", "phone568", "tablet"));
