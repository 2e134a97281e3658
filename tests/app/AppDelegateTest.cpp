/*
 * Tests the app's launch and life-cycle handling through AppDelegate. Each test starts the app in
 * a fresh TestWorld through Launch. The tests check the window and tabs, the bar look per system
 * version, download resumption, use counting and the rating prompt. They also cover writing the
 * reading state and cleaning leftover temporary files. Launch resets the application, the bar
 * appearance and the profile both before and after, so every test and loop case starts from
 * defaults.
 */
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/DownloadStore.h"
#include "components/RatingPrompt.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "reader/TapDetectingWindow.h"
#include "reader/UserProfile.h"
#include "shelf/BookListViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "tests/support/Processes.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// The delegate member is made before the constructor body runs, so it exists when it is installed
// and launching starts.
struct Launch {
  std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
  explicit Launch() {
    ui::Application::reset();
    ui::BarAppearance::reset();
    UserProfile::resetForLaunch();
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().finishLaunching();
  }
  ~Launch() {
    ui::Application::reset();
    ui::BarAppearance::reset();
    UserProfile::resetForLaunch();
  }
};

}  // namespace

TEST(AppDelegate, LaunchesOnTheShelfInATapForwardingWindowWithFiveTabs) {
  testsupport::TestWorld world;
  Launch launch;
  auto window = launch.delegate->window();
  ASSERT_TRUE(std::dynamic_pointer_cast<TapDetectingWindow>(window));
  EXPECT_FALSE(window->isHidden());
  EXPECT_EQ(ui::Application::shared().windows().front(), window);
  auto tabs = launch.delegate->tabBarController();
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->viewControllers().size(), 5u);
  EXPECT_EQ(tabs->selectedIndex(), AppDelegate::kShelfTab);
  const auto& shelfNav = tabs->viewControllers()[AppDelegate::kShelfTab];
  ASSERT_FALSE(shelfNav->childViewControllers().empty());
  EXPECT_TRUE(std::dynamic_pointer_cast<BookListViewController>(shelfNav->childViewControllers().front()));
  // The download badge goes to the search tab; nullopt clears it rather than leaving an empty
  // badge.
  launch.delegate->downloadBadgeChanged("2");
  EXPECT_EQ(tabs->viewControllers()[AppDelegate::kSearchTab]->tabBarItem().badgeValue(), std::optional<std::string>("2"));
  launch.delegate->downloadBadgeChanged(std::nullopt);
  EXPECT_FALSE(tabs->viewControllers()[AppDelegate::kSearchTab]->tabBarItem().badgeValue());
}

TEST(AppDelegate, BarLookAtLaunchFollowsTheSystemVersion) {
  using graphics::Color;
  using graphics::Image;
  struct Case {
    const char* version;
    bool belowSeven;
  };
  // "10.3" shows that versions compare as numbers: as plain strings it would sort before "7.0" and
  // fall on the old look.
  for (const Case& c : {Case{"6.1", true}, Case{"7.0", false}, Case{"10.3", false}}) {
    SCOPED_TRACE(c.version);
    testsupport::TestWorld world;
    testsupport::ScopedDevice device("phone", c.version);
    // The device is set before Launch, so the launch sees that case's version.
    Launch launch;
    const auto& tabBar = ui::TabBar::appearance();
    const auto& navigationBar = ui::NavigationBar::appearance();
    const auto& barButton = ui::BarAppearance::barButtonItem();
    EXPECT_EQ(tabBar.backgroundImage(), Image::named("tabbar_bg.png"));
    EXPECT_EQ(tabBar.selectionIndicatorImage(), Image::named("tabar_bgselected.png"));
    EXPECT_EQ(tabBar.selectedImageTintColor(), Color::white());
    EXPECT_EQ(navigationBar.backgroundImage(), Image::named("navbg06.png"));
    EXPECT_EQ(navigationBar.titleTextAttributes(), (ui::TextAttributes{Color::white(), std::nullopt}));
    if (c.belowSeven) {
      EXPECT_EQ(barButton.backButtonBackgroundImage(), Image::named("navbackbgxxx.png"));
      EXPECT_EQ(barButton.titleTextAttributes(), ui::TextAttributes{});
      EXPECT_FALSE(navigationBar.tintColor());
      EXPECT_FALSE(tabBar.tintColor());
    } else {
      EXPECT_TRUE(barButton.backButtonBackgroundImage().isEmpty());
      EXPECT_EQ(barButton.titleTextAttributes(), (ui::TextAttributes{Color::white(), graphics::Font::systemFont(12)}));
      EXPECT_EQ(navigationBar.tintColor(), Color::white());
      EXPECT_EQ(tabBar.tintColor(), Color::white());
    }
  }
}

TEST(AppDelegate, LaunchAndReturnResumeDownloadsAndCountAUse) {
  testsupport::TestWorld world;
  auto& store = foundation::UserDefaults::standard();
  auto& downloads = catalogue::DownloadQueue::shared();
  // Nothing answers there: a resumed download fails at once and leaves the queue.
  const std::string first = "http://127.0.0.1:9/first.zip", second = "http://127.0.0.1:9/second.zip";
  catalogue::storeDownloadingQueue({{first, "甲"}});
  // Storing the downloading queue alone starts nothing; the launch resumes it.
  ASSERT_EQ(downloads.pendingCount(), 0);
  Launch launch;
  EXPECT_EQ(downloads.pendingCount(), 1);
  EXPECT_EQ(store.integerForKey("ratingPromptUses"), 1);
  EXPECT_EQ(RatingPrompt::shared().storeIdentifier(), foundation::Config::string("storeIdentifier", ""));
  // The download fails, leaves the pending count, and the count returns to 0.
  ASSERT_TRUE(world.runUntil([&] { return downloads.pendingCount() == 0; }));

  catalogue::storeDownloadingQueue({{second, "乙"}});
  ui::Application::shared().enterBackground();
  // Going to the background does not resume the newly stored entry; only the return does, and it
  // counts a second use.
  EXPECT_EQ(downloads.pendingCount(), 0);
  ui::Application::shared().enterForeground();
  EXPECT_EQ(downloads.pendingCount(), 1);
  EXPECT_EQ(store.integerForKey("ratingPromptUses"), 2);
  ASSERT_TRUE(world.runUntil([&] { return downloads.pendingCount() == 0; }));
  // The failed download also leaves the stored downloading queue.
  EXPECT_TRUE(catalogue::downloadingQueue().empty());
}

TEST(AppDelegate, LaunchAndReturnMayAskForARating) {
  constexpr double kNow = 1'700'000'000, kDay = 24 * 60 * 60;
  auto& prompt = RatingPrompt::shared();
  const auto wallClock = prompt.now;
  const auto reachability = prompt.isReachable;
  // A fixed clock and reachability make the prompt's decision repeatable; the originals are put
  // back after the loop.
  prompt.now = [] { return kNow; };
  prompt.isReachable = [] { return true; };
  // A month of use behind: the next use may ask.
  auto useForAMonth = [&] {
    auto& store = foundation::UserDefaults::standard();
    store.set("ratingPromptVersion", prompt.version);
    store.set("ratingPromptFirstUse", foundation::Date{kNow - 31 * kDay});
    store.set("ratingPromptUses", 11);
  };
  for (const bool atLaunch : {true, false}) {
    SCOPED_TRACE(atLaunch ? "launch" : "return");
    testsupport::TestWorld world;
    // For the launch case the history exists before Launch; for the return case it is stored
    // afterwards. The launch then shows no alert, and only the return may ask.
    if (atLaunch) useForAMonth();
    Launch launch;
    world.settle();
    if (!atLaunch) {
      ASSERT_FALSE(prompt.alert());
      useForAMonth();
      ui::Application::shared().enterBackground();
      ui::Application::shared().enterForeground();
      world.settle();
    }
    ASSERT_TRUE(prompt.alert());
    // Dismissing with button index 2 must leave no alert behind.
    prompt.alert()->dismissWithClickedButtonIndex(2, false);  // "下次吧"
    world.settle();
    ASSERT_FALSE(prompt.alert());
  }
  prompt.now = wallClock;
  prompt.isReachable = reachability;
}

TEST(AppDelegate, EveryTabHasItsIconAndTheSelectionHighlightHoldsItsTitle) {
  testsupport::TestWorld world;
  Launch launch;
  auto bar = launch.delegate->tabBarController()->tabBar();
  // The icons are listed in tab order and compared item by item.
  const char* icons[] = {"tab_shelf.png", "tab_newest.png", "tab_topics.png", "tab_tags.png", "tab_search.png"};
  ASSERT_EQ(bar->items().size(), std::size(icons));
  for (std::size_t i = 0; i < bar->items().size(); ++i) {
    EXPECT_FALSE(bar->items()[i].image.isEmpty()) << icons[i];
    EXPECT_EQ(bar->items()[i].image, graphics::Image::named(icons[i]));
  }
  // The highlight as the bar draws it: every corner of the selected title lies on it.
  const graphics::Rect highlight = bar->selectionIndicatorFrame(), title = bar->titleFrame(*bar->selectedIndex());
  graphics::Bitmap drawn(bar->bounds().size, 1);
  graphics::Context(drawn).drawImage(bar->effectiveSelectionIndicatorImage(), highlight);
  // Each corner is the last pixel inside the title frame, hence the minus one. An alpha above 0.02
  // there means the drawn highlight covers it.
  for (const graphics::Point corner : {title.origin, graphics::Point{title.maxX() - 1, title.minY()},
                                       graphics::Point{title.minX(), title.maxY() - 1},
                                       graphics::Point{title.maxX() - 1, title.maxY() - 1}}) {
    EXPECT_GT(drawn.colorAt(corner).alpha, 0.02) << corner.x << "," << corner.y;
  }
}

TEST(AppDelegate, BackgroundAndTerminationWriteTheReadingState) {
  testsupport::TestWorld world;
  Launch launch;
  UserProfile::setBookTag("青石渡");
  UserProfile::setUserCurrentSpine(2);
  UserProfile::setUserCurrentPage(5);
  ui::Application::shared().enterBackground();
  // A second store read from the same file shows what reached the disk, not what the shared store
  // holds in memory.
  foundation::UserDefaults reread(foundation::UserDefaults::standard().file());
  EXPECT_EQ(reread.getInteger("currentSpine_青石渡"), 2);
  EXPECT_EQ(reread.getInteger("currentPage_青石渡"), 5);
  ui::Application::shared().enterForeground();
  UserProfile::setUserCurrentPage(6);
  ui::Application::shared().terminate();
  // Termination must write the page changed after the return, 6, not the 5 written earlier.
  EXPECT_EQ(foundation::UserDefaults(foundation::UserDefaults::standard().file()).getInteger("currentPage_青石渡"), 6);
}

TEST(AppDelegate, LaunchRemovesTheTemporaryFilesOfProcessesThatAreGoneAndNoOthers) {
  testsupport::TestWorld world;
  testsupport::OtherRunningProcess other;
  // One id belongs to no running process; the other process stays alive for the whole test.
  const std::string gone = std::to_string(testsupport::goneProcessId());
  const std::string running = std::to_string(other.pid());
  const fs::path caches = foundation::cachesDirectory();
  struct Case {
    fs::path file;
    bool leftover;
  } cases[] = {
      {foundation::preferencesDirectory() / (".org.novelshelf.novelshelf.plist.tmp-" + gone + "-a1B2c3"), true},
      {foundation::documentsDirectory() / (".cat_武侠.plist.tmp-" + gone + "-Zz9yY8"), true},
      {caches / (".hotkeywords.plist.tmp-" + gone + "-000000"), true},
      {caches / (".download-" + gone + "-q1w2e3"), true},
      {caches / "books" / (".CACHEDIR.TAG.tmp-" + gone + "-abcdef"), true},
      {caches / (".download-" + running + "-q1w2e3"), false},
      {foundation::documentsDirectory() / (".allcats.plist.tmp-" + running + "-a1B2c3"), false},
      {caches / ("书.tmp-" + gone + "-abcdef"), false},
      {caches / "hotkeywords.plist", false},
  };
  // Setup failures stop the test, so a file that was never written cannot pass as removed.
  for (const auto& c : cases) ASSERT_TRUE(foundation::writeFileAtomically(c.file, "x")) << c.file;

  Launch launch;

  // Each file must exist exactly when it is not a leftover.
  for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), !c.leftover) << c.file;
}
