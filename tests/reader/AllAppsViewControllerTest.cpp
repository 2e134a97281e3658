/*
 * Tests the screen whose address comes from otherAppsURL, opened from the reader through
 * ReaderBench. pointAt writes that address into config.json under the test home and reloads
 * Config, and a local PageServer serves the demo catalogue page under two paths, one of them held
 * until release() is called. The cases cover reuse of one controller, its layout under the status
 * bar, failed loads and closing while a load is under way.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "components/TipOverlay.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/host/VisibleViews.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ScrollView.h"
#include "reader/AllAppsViewController.h"
#include "tests/support/PageServer.h"
#include "tests/reader/ReaderBench.h"

using testsupport::ReaderBench;

namespace {

std::string appsPage() {
  std::ifstream in(foundation::bundleDirectory() / "demo-catalogue" / "apps.html");
  std::ostringstream page;
  page << in.rdbuf();
  return page.str();
}

class AllAppsTest : public ::testing::Test {
 protected:
  void pointAt(const std::string& path) {
    std::ofstream(world.home() / "config.json") << "{\"otherAppsURL\": \"" << path << "\"}";
    foundation::Config::reload();
  }
  // The reader's page, once opened.
  AllAppsViewController& page() { return *bench.reader->allAppsViewController(); }
  // The spinner counts as shown only while it exists and has a superview; a finished load takes it
  // out of the tree rather than hiding it.
  bool spinnerShown() { return page().ingView() && page().ingView()->superview(); }
  bool shows(const std::string& text) {
    bench.window->layoutIfNeeded();
    return host::showsText(*bench.window, text);
  }
  // Closing goes through a tap on the middle of the close text's place, as a user would, after
  // layout so that the place is current; if no such text shows, the test fails.
  void close() {
    bench.window->layoutIfNeeded();
    const auto place = host::placeShowingText(*bench.window, "关闭");
    ASSERT_TRUE(place);
    bench.tap(place->midX(), place->midY());
  }

  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
  // The page the demo catalogue serves, and the same held back until released.
  testsupport::PageServer server{{{"/apps.html", appsPage()}, {"/held.html", appsPage()}}, {"/held.html"}};
  ReaderBench bench{world};
};

}  // namespace

// Opening a second time reuses the same controller and presents it with its page already there:
// the server sees a single request, and the spinner does not come back.
TEST_F(AllAppsTest, OpenedTwiceItIsTheSameScreenAndThePageLoadsOnce) {
  pointAt(server.url("/apps.html"));
  bench.reader->openApps();
  auto* first = bench.reader->allAppsViewController().get();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->title(), "Detail");
  EXPECT_EQ(bench.nav->presentedViewController(), first);
  ASSERT_TRUE(world.runUntil([&] { return page().hasLoadedPage(); }));
  bench.settle();
  EXPECT_FALSE(spinnerShown());
  EXPECT_TRUE(shows("novelshelf 诗词"));

  // The web view's decorations are hidden, the page is not.
  const auto& scroll = page().webView()->scrollView();
  for (std::size_t i = 0; i + 1 < scroll->subviews().size(); ++i) EXPECT_TRUE(scroll->subviews()[i]->isHidden());
  EXPECT_FALSE(scroll->subviews().back()->isHidden());

  close();
  EXPECT_EQ(bench.nav->presentedViewController(), nullptr);
  bench.reader->openApps();
  bench.settle();
  EXPECT_EQ(bench.reader->allAppsViewController().get(), first);
  EXPECT_EQ(bench.nav->presentedViewController(), first);
  EXPECT_TRUE(shows("novelshelf 诗词"));
  EXPECT_FALSE(spinnerShown());
  EXPECT_EQ(server.hits("/apps.html"), 1);
}

TEST_F(AllAppsTest, ItsBarLiesBelowTheStatusBarWhileThatShowsAndTheWebViewTakesTheRest) {
  pointAt(server.url("/apps.html"));
  // Each preset gets its own device and bench, and the status bar is hidden, shown and shown
  // again, with the screen closed after each opening, so the layout is checked on every new
  // opening: the bar at 0 or at StatusBar::kHeight, the web view from the bar's bottom to the
  // window's.
  for (const std::string preset : {"phone", "phone568", "tablet"}) {
    testsupport::ScopedDevice shown(preset);
    ReaderBench fresh(world);
    for (const bool statusBarHidden : {false, true, false}) {
      ui::Application::shared().setStatusBarHidden(statusBarHidden);
      fresh.reader->openApps();
      fresh.settle();
      auto& screen = *fresh.reader->allAppsViewController();
      ASSERT_EQ(fresh.nav->presentedViewController(), &screen);
      const graphics::Rect bar = screen.titleBar()->convertRectToView(screen.titleBar()->bounds(), nullptr);
      const graphics::Rect page = screen.webView()->convertRectToView(screen.webView()->bounds(), nullptr);
      EXPECT_EQ(bar.minY(), statusBarHidden ? 0 : ui::StatusBar::kHeight) << preset;
      EXPECT_EQ(page.minY(), bar.maxY()) << preset;
      EXPECT_EQ(page.maxY(), fresh.window->bounds().maxY()) << preset;
      screen.close();
      fresh.settle();
    }
  }
}

TEST_F(AllAppsTest, AFailedLoadEndsTheSpinnerWithANotice) {
  // Three addresses that cannot give the page: a path the server lacks, a file address and an
  // empty string; each gets its own bench, so no earlier load carries over.
  for (const std::string& address : {server.url("/gone.html"), std::string("file:///etc/passwd"), std::string()}) {
    pointAt(address);
    ReaderBench fresh(world);
    fresh.reader->openApps();
    auto& screen = *fresh.reader->allAppsViewController();
    // The gray style is checked right after opening, before the load can end.
    EXPECT_EQ(screen.ingView()->style(), ui::ActivityIndicator::Style::gray);
    ASSERT_TRUE(world.runUntil([&] { return !screen.webView()->isLoading(); })) << address;
    fresh.window->layoutIfNeeded();
    EXPECT_FALSE(screen.ingView()->superview()) << address;
    EXPECT_TRUE(host::showsText(*fresh.window, AllAppsViewController::kLoadFailedTip)) << address;
    EXPECT_FALSE(screen.hasLoadedPage());
    // The notice only tells: "关闭" under it closes the page while it shows.
    const auto place = host::placeShowingText(*fresh.window, "关闭");
    ASSERT_TRUE(place) << address;
    fresh.tap(place->midX(), place->midY());
    EXPECT_EQ(fresh.nav->presentedViewController(), nullptr) << address;
  }
}

// The held path lets the test see the request arrive while its answer waits. Closing then stops
// the load, and the answer released afterwards must not count as a loaded page, so the next
// opening requests it again, which makes two hits.
TEST_F(AllAppsTest, ClosedWhileLoadingItStopsAndLoadsAgainNextTime) {
  pointAt(server.url("/held.html"));
  bench.reader->openApps();
  ASSERT_TRUE(world.runUntil([&] { return server.hits("/held.html") == 1; }));
  EXPECT_TRUE(spinnerShown());
  EXPECT_TRUE(page().ingView()->isAnimating());
  close();
  EXPECT_FALSE(page().webView()->isLoading());
  server.release();
  world.settle();
  EXPECT_FALSE(page().hasLoadedPage());

  bench.reader->openApps();
  ASSERT_TRUE(world.runUntil([&] { return page().hasLoadedPage(); }));
  bench.settle();
  EXPECT_EQ(server.hits("/held.html"), 2);
  EXPECT_FALSE(spinnerShown());
  EXPECT_TRUE(shows("novelshelf 字典"));
}
