/*
 * Tests the download list in two layers: the data that DownloadListContents and the text helpers
 * read from the standard UserDefaults, and the DownloadViewController screen built on that data.
 * DownloadListData gives each test a fresh TestWorld, a fixed time zone and the shared store.
 * DownloadListScreen adds a window with a five-tab controller, presents the list in its own
 * navigation controller, and drives it through its bar buttons, row selection, a real tap on the
 * toolbar and the TestWorld clock. An ArchiveServer keeps chosen fetches pending, so the list's
 * refresh timer has something to wait for.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/DownloadListContents.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/DownloadStore.h"
#include "catalogue/DownloadTableCell.h"
#include "catalogue/DownloadViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "tests/catalogue/ArchiveServer.h"
#include "tests/support/TestEnvironment.h"

using catalogue::DownloadListContents;
using foundation::UserDefaults;
using Titles = std::vector<std::string>;

namespace {

struct DownloadListData : ::testing::Test {
  testsupport::TestWorld world;
  // The zone is fixed so that a stored date reads the same on every machine: Date{1394323500} is
  // expected as "2014-03-09 08:05:00".
  testsupport::ScopedTimeZone zone{"CST-8"};
  // A reference to the process-wide store, so each case below must remove its own keys before it
  // sets them.
  UserDefaults& store = UserDefaults::standard();
};

}  // namespace

TEST_F(DownloadListData, SectionsHoldTheTitlesOfTheQueuesAndLeaveOutWhatIsNoTitle) {
  struct Case {
    std::string name;
    std::optional<foundation::Value> downloading, downloaded;
    Titles section0, section1;
  };
  // Titles are the values of each queue dictionary, so one book under two URLs gives two rows. A
  // value that is not text, such as a number or an array, gives no row. A queue stored as an array
  // or a string instead of a dictionary gives an empty section.
  const Case cases[] = {
      {"none stored", std::nullopt, std::nullopt, {}, {}},
      {"both", foundation::Dictionary{{"http://x/1.zip", "甲"}, {"http://x/2.zip", "乙"}},
       foundation::Dictionary{{"http://x/3.zip", "丙"}}, {"甲", "乙"}, {"丙"}},
      {"one book under two addresses", std::nullopt,
       foundation::Dictionary{{"http://x/3.zip", "丙"}, {"http://y/3.zip", "丙"}}, {}, {"丙", "丙"}},
      {"values that are no title", foundation::Dictionary{{"http://x/1.zip", 5}, {"http://x/2.zip", "乙"}},
       foundation::Dictionary{{"http://x/3.zip", foundation::Array{"丙"}}}, {"乙"}, {}},
      {"queues of another type", foundation::Value(foundation::Array{"甲"}), foundation::Value("丙"), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are removed first, so a queue left by an earlier case cannot show up in a case
    // that stores none.
    store.remove(catalogue::kDownloadingQueueKey);
    store.remove(catalogue::kDownloadedQueueKey);
    if (c.downloading) store.set(catalogue::kDownloadingQueueKey, *c.downloading);
    if (c.downloaded) store.set(catalogue::kDownloadedQueueKey, *c.downloaded);
    // fromStore reads the store once; every count and title checked below comes from that one
    // snapshot.
    const auto contents = DownloadListContents::fromStore();
    EXPECT_EQ(contents.downloading(), c.section0);
    EXPECT_EQ(contents.downloaded(), c.section1);
    EXPECT_EQ(contents.rowCount(0), static_cast<int>(c.section0.size()));
    EXPECT_EQ(contents.rowCount(1), static_cast<int>(c.section1.size()));
    // Guarded because on an empty section, row 0 is the out-of-range place checked just below.
    if (!c.section1.empty()) {
      EXPECT_EQ(contents.titleAt(1, 0), c.section1[0]);
    }
    // Places that are not there.
    EXPECT_EQ(contents.titleAt(1, static_cast<int>(c.section1.size())), std::nullopt);
    // A negative row, a third section and a row one past the end all give nullopt, and a missing
    // section counts zero rows; none of them is an error.
    EXPECT_EQ(contents.titleAt(0, -1), std::nullopt);
    EXPECT_EQ(contents.titleAt(2, 0), std::nullopt);
    EXPECT_EQ(contents.rowCount(2), 0);
  }
}

TEST_F(DownloadListData, ProgressAndTimeTextsFromStoredValuesOfAnyKind) {
  struct Case {
    std::string name;
    std::optional<foundation::Value> progress, time;
    std::string progressText, timeText;
  };
  // Progress is shown as a percentage with two decimals: 0.123456 gives "12.35%", and the integer
  // 1 counts like 1.0 and gives "100.00%". A string, NaN or nothing gives "0.00%". Only a stored
  // Date gives time text; a string or a bool gives "".
  const Case cases[] = {
      {"finished", foundation::Value(1.0), foundation::Value(foundation::Date{1394323500}), "100.00%",
       "2014-03-09 08:05:00"},
      {"a quarter", foundation::Value(0.25), std::nullopt, "25.00%", ""},
      {"rounded to two places", foundation::Value(0.123456), std::nullopt, "12.35%", ""},
      {"nothing stored", std::nullopt, std::nullopt, "0.00%", ""},
      {"a whole number", foundation::Value(1), std::nullopt, "100.00%", ""},
      {"of another type", foundation::Value("0.5"), foundation::Value("2014-03-09"), "0.00%", ""},
      {"no finite number", foundation::Value(std::nan("")), foundation::Value(true), "0.00%", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are derived from the title, so removing them resets the one book "书" between
    // cases.
    store.remove(catalogue::progressKey("书"));
    store.remove(catalogue::downloadTimeKey("书"));
    if (c.progress) store.set(catalogue::progressKey("书"), *c.progress);
    if (c.time) store.set(catalogue::downloadTimeKey("书"), *c.time);
    EXPECT_EQ(catalogue::downloadProgressText("书"), c.progressText);
    EXPECT_EQ(catalogue::downloadTimeText("书"), c.timeText);
  }
}

// --- The screen ---

namespace {

// The download list presented in a navigation bar of its own over a tab bar
// of five plain screens, as the shelf presents it.
struct DownloadListScreen : DownloadListData {
  // The application is reset and the interface loader installed before any controller loads its
  // view. Five tabs are used because the list's search button is expected to select index 4. The
  // window is made key so that presented views are in a window and injected touches reach them.
  DownloadListScreen() {
    ui::Application::reset();
    ui::installInterfaceLoader();
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    for (int i = 0; i < 5; ++i) screens.push_back(std::make_shared<ui::ViewController>());
    tabs->setViewControllers(screens);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
  }
  // Downloads are cancelled first and the world settled, so no fetch or timer tick completes into
  // a screen being torn down. The window and application go last, leaving nothing for the next
  // test.
  ~DownloadListScreen() override {
    catalogue::DownloadQueue::shared().cancelAllDownloads();
    world.settle();
    window.reset();
    ui::Application::reset();
  }

  // Presented without animation so the list is on screen at once; layoutIfNeeded builds the
  // table's cells, so row() can read them right away.
  void present() {
    list = std::make_shared<DownloadViewController>();
    tabs->presentViewController(std::make_shared<ui::NavigationController>(list), false);
    window->layoutIfNeeded();
  }
  // Advancing the test clock fires the list's timer ticks and finishes dismissals; laying out
  // afterwards puts any reloaded rows into the cells.
  void settle(double seconds) {
    world.advance(seconds);
    window->layoutIfNeeded();
  }
  // True while the tab controller still presents something, which here can only be the list's
  // navigation controller.
  bool isShown() const { return tabs->presentedViewController() != nullptr; }
  // Gives null when the row has no visible cell or the cell is not a DownloadTableCell.
  std::shared_ptr<DownloadTableCell> row(int section, int row) const {
    return std::dynamic_pointer_cast<DownloadTableCell>(list->tableView()->cellForRowAtIndexPath({section, row}));
  }
  // Left is "取消" and right is "搜索", as the first screen test checks.
  std::shared_ptr<ui::Button> barButton(bool left) const {
    auto& item = list->navigationItem();
    return std::dynamic_pointer_cast<ui::Button>(left ? item.leftView() : item.rightView());
  }
  // The toolbar's "关闭", as a finger taps it.
  void tapCloseButton() {
    // Only direct subviews of the list's view are searched for the toolbar. The tap goes through
    // TouchInjector at the button's centre in window coordinates, so hit testing is exercised as
    // well as the action.
    for (const auto& child : list->view()->subviews()) {
      auto toolbar = std::dynamic_pointer_cast<ui::Toolbar>(child);
      if (!toolbar) continue;
      for (const auto& item : toolbar->items()) {
        auto button = item->title() == "关闭" ? toolbar->viewForItem(*item) : nullptr;
        if (!button) continue;
        ui::TouchInjector(*window).tap(button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr));
        return;
      }
    }
    // Reached when no toolbar item titled "关闭" has a view to tap.
    ADD_FAILURE() << "no toolbar button 关闭";
  }
  // Starts a download the server holds back, so that a fetch stays pending.
  void startHeldDownload(const std::string& title) {
    server.put(title, "an archive");
    // A URL under "/held/" keeps the fetch waiting until server.release(title); that is what lets
    // it stay pending.
    catalogue::DownloadQueue::shared().download(server.url("/held/" + title), title, {});
    // Waits until the request has reached the server, so the download is really in flight and not
    // only queued.
    ASSERT_TRUE(world.runUntil([&] { return server.arrivals(title) == 1; }));
  }

  ArchiveServer server;
  // A 320 by 480 window, the size the frames checked below are laid out in.
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
  std::shared_ptr<ui::TabBarController> tabs = std::make_shared<ui::TabBarController>();
  std::shared_ptr<DownloadViewController> list;
};

}  // namespace

TEST_F(DownloadListScreen, TwoSectionsOfRowsWithTitleProgressAndTime) {
  // "甲" and "乙" are finished and "丙" is downloading. Only "甲" gets a time, and "乙" gets no
  // progress, so its row must read "0.00%" with no time.
  catalogue::storeDownloadedQueue({{"http://x/1.zip", "甲"}, {"http://x/2.zip", "乙"}});
  catalogue::storeDownloadingQueue({{"http://x/3.zip", "丙"}});
  store.set(catalogue::progressKey("甲"), 1.0);
  store.set(catalogue::downloadTimeKey("甲"), foundation::Date{1394323500});
  store.set(catalogue::progressKey("丙"), 0.25);
  present();

  EXPECT_EQ(list->navigationItem().title(), "下载");
  ASSERT_TRUE(barButton(true) && barButton(false));
  EXPECT_EQ(barButton(true)->currentTitle(), "取消");
  EXPECT_EQ(barButton(false)->currentTitle(), "搜索");
  EXPECT_EQ(barButton(true)->frame().size, graphics::Size(60, 30));

  auto& table = *list->tableView();
  // Section 0 is the downloading queue and section 1 the downloaded one; each header has a
  // patterned background with one label at 10,0 of size 200 by 22.
  ASSERT_EQ(table.numberOfSections(), 2);
  for (int section : {0, 1}) {
    auto header = table.headerViewForSection(section);
    ASSERT_TRUE(header) << section;
    EXPECT_TRUE(header->backgroundColor().isPattern());
    auto label = std::dynamic_pointer_cast<ui::Label>(header->subviews().at(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), section == 0 ? "正在下载" : "下载完成(点击阅读)");
    EXPECT_EQ(label->frame(), graphics::Rect(10, 0, 200, 22));
  }
  EXPECT_EQ(table.rectForRowAtIndexPath({1, 1}).height(), 50);

  struct Expected {
    int section, row;
    std::string name, desc, time;
  };
  // Each tuple is section, row, title, progress text and time text, traced from the values stored
  // above.
  for (const Expected& e : {Expected{0, 0, "丙", "25.00%", ""}, Expected{1, 0, "甲", "100.00%", "2014-03-09 08:05:00"},
                            Expected{1, 1, "乙", "0.00%", ""}}) {
    auto cell = row(e.section, e.row);
    ASSERT_TRUE(cell && cell->name() && cell->desc() && cell->timeLabel()) << e.name;
    EXPECT_EQ(cell->name()->text(), e.name);
    EXPECT_EQ(cell->desc()->text(), e.desc);
    EXPECT_EQ(cell->timeLabel()->text(), e.time);
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::disclosureIndicator);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::gray);
  }
}

TEST_F(DownloadListScreen, TheRefreshTicksWhileFetchesArePendingAndStopsAtTheFirstTickWithoutOne) {
  present();
  // Presenting starts the timer, even with nothing pending.
  ASSERT_TRUE(list->timer() && list->timer()->isValid());
  settle(0.1);
  EXPECT_FALSE(list->timer()->isValid()) << "nothing pending: the first tick stops it";

  startHeldDownload("慢书");
  // Called directly to stand for the list being shown again, which must make a new valid timer.
  list->viewWillAppear(false);  // shown again: a timer anew
  ASSERT_TRUE(list->timer()->isValid());
  EXPECT_EQ(list->contents().downloading(), Titles{"慢书"});
  // Written straight to the store, with no fetch involved; the tick 0.1 s later must reload the
  // row from it.
  store.set(catalogue::progressKey("慢书"), 0.5);
  settle(0.1);
  EXPECT_EQ(row(0, 0)->desc()->text(), "50.00%") << "each tick reads the store anew";
  EXPECT_TRUE(list->timer()->isValid());

  // Once the fetch is released and nothing is pending, the next tick stops the timer, and the
  // title has moved to the downloaded section.
  server.release("慢书");
  ASSERT_TRUE(world.runUntil([] { return catalogue::DownloadQueue::shared().pendingCount() == 0; }));
  settle(0.1);
  EXPECT_FALSE(list->timer()->isValid());
  EXPECT_EQ(list->contents().downloaded(), Titles{"慢书"});
}

TEST_F(DownloadListScreen, CancelEmptiesTheFirstSectionClearsTheBadgeAndStopsTheTimer) {
  startHeldDownload("慢书");
  // The badge is set by hand on the fifth tab, so the test can see cancel clear it.
  tabs->viewControllers()[4]->tabBarItem().setBadgeValue("1");
  present();
  ASSERT_EQ(list->contents().downloading(), Titles{"慢书"});
  // Sends the control event directly, without a touch.
  barButton(true)->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  EXPECT_TRUE(list->contents().downloading().empty());
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(tabs->viewControllers()[4]->tabBarItem().badgeValue(), std::nullopt);
  EXPECT_FALSE(list->timer()->isValid());
  EXPECT_TRUE(catalogue::downloadingQueue().empty());
  // Cancelling empties the list but does not close it.
  EXPECT_TRUE(isShown());
}

TEST_F(DownloadListScreen, AFinishedBookIsHandedToTheShelfAndTheListCloses) {
  catalogue::storeDownloadedQueue({{"http://x/1.zip", "甲"}});
  catalogue::storeDownloadingQueue({{"http://x/3.zip", "丙"}});
  present();
  // Rows that do not hold a finished book change nothing.
  for (ui::IndexPath path : {ui::IndexPath{0, 0}, ui::IndexPath{1, 1}, ui::IndexPath{2, 0}, ui::IndexPath{1, -1}}) {
    // A downloading row, a row past the end, a third section and a negative row.
    list->didSelectRowAtIndexPath(*list->tableView(), path);
  }
  // Gives any dismissal a full second, so a wrong close would show before the checks.
  settle(1);
  EXPECT_TRUE(isShown());
  EXPECT_EQ(store.object("currentBook"), std::nullopt);
  EXPECT_EQ(store.object("fromDownload"), std::nullopt);

  // Row 0 of section 1 is "甲", the only finished book.
  list->didSelectRowAtIndexPath(*list->tableView(), {1, 0});
  settle(1);
  EXPECT_EQ(store.getString("currentBook"), "甲");
  EXPECT_EQ(store.getBool("fromDownload"), true);
  EXPECT_FALSE(isShown());
  // On disk without waiting for the background, should the process end before it.
  world.settle();
  // A second UserDefaults on the same file reads what reached disk, not the in-memory store.
  const UserDefaults onDisk(store.file());
  EXPECT_EQ(onDisk.getString("currentBook"), "甲");
  EXPECT_EQ(onDisk.getBool("fromDownload"), true);
}

TEST_F(DownloadListScreen, SearchSelectsTheSearchTabAndClosesTheList) {
  present();
  barButton(false)->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  settle(1);
  EXPECT_EQ(tabs->selectedIndex(), 4u);
  EXPECT_FALSE(isShown()) << "the search screen is not left under the list";
  // The search tab's view is in the window, so it is what shows once the list is gone.
  EXPECT_TRUE(tabs->viewControllers()[4]->view()->window());
}

TEST_F(DownloadListScreen, TheCloseButtonDismissesAndTheTimerNeverReachesAListThatIsGone) {
  startHeldDownload("慢书");
  present();
  // The weak pointer lets the test prove the dismissed list is freed; the test keeps its own
  // handle on the timer.
  std::weak_ptr<DownloadViewController> weak = list;
  auto timer = list->timer();
  ASSERT_TRUE(timer->isValid());
  tapCloseButton();
  settle(1);
  EXPECT_FALSE(isShown());
  // With the test's own reference dropped, an expired weak pointer means nothing else, the timer
  // included, still holds the list.
  list.reset();
  EXPECT_TRUE(weak.expired());
  // Ticks due after the list is gone must end the timer instead of reaching the list.
  settle(0.3);
  EXPECT_FALSE(timer->isValid());
}

// Over tabs without a search tab, or over a screen with no tabs, "取消"
// still cancels and "搜索" still closes the list; no other tab's badge changes.
TEST_F(DownloadListScreen, CancelAndSearchWorkWithoutASearchTabBeneath) {
  // Only three tabs, so there is no index 4 for search to select.
  std::vector<std::shared_ptr<ui::ViewController>> three;
  for (int i = 0; i < 3; ++i) three.push_back(std::make_shared<ui::ViewController>());
  tabs->setViewControllers(three);
  // A badge on the last tab, which cancel must leave as it is.
  three[2]->tabBarItem().setBadgeValue("1");
  startHeldDownload("慢书");
  present();
  barButton(true)->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  EXPECT_TRUE(catalogue::downloadingQueue().empty());
  EXPECT_EQ(three[2]->tabBarItem().badgeValue(), "1");
  barButton(false)->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  settle(1);
  EXPECT_FALSE(isShown());
  // Search closes the list but leaves the selected tab at 0.
  EXPECT_EQ(tabs->selectedIndex(), 0u);

  // Second half: no tab controller at all; the list is presented over a plain controller at the
  // window's root.
  auto plain = std::make_shared<ui::ViewController>();
  window->setRootViewController(plain);
  startHeldDownload("急书");
  list = std::make_shared<DownloadViewController>();
  plain->presentViewController(std::make_shared<ui::NavigationController>(list), false);
  window->layoutIfNeeded();
  barButton(true)->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  EXPECT_TRUE(catalogue::downloadingQueue().empty());
  EXPECT_TRUE(plain->presentedViewController());
  barButton(false)->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  settle(1);
  EXPECT_FALSE(plain->presentedViewController());
}

// Draws the list with both sections into the build folder, to be looked at.
TEST_F(DownloadListScreen, Picture) {
  catalogue::storeDownloadedQueue({{"http://x/1.zip", "山河故人"}, {"http://x/2.zip", "长安十二时辰"}});
  catalogue::storeDownloadingQueue({{"http://x/3.zip", "夜航船"}});
  for (const char* title : {"山河故人", "长安十二时辰"}) {
    store.set(catalogue::progressKey(title), 1.0);
    store.set(catalogue::downloadTimeKey(title), foundation::Date{1394323500});
  }
  store.set(catalogue::progressKey("夜航船"), 0.4567);
  store.set(catalogue::downloadTimeKey("夜航船"), foundation::Date{1394330000});
  // Bar appearance is reset before and after, so the picture's navigation bar styling does not
  // leak into other tests.
  ui::BarAppearance::reset();
  ui::NavigationBar::appearance().setBackgroundImage(graphics::Image::named("navbg06.png"));
  ui::NavigationBar::appearance().setTitleTextAttributes({graphics::Color::white(), std::nullopt});
  present();
  settle(0.5);
  window->displayIfNeeded();
  // Saved into the build folder as downloads.png, for a person to look at; nothing here compares
  // the pixels.
  ASSERT_TRUE(window->savePNG(std::filesystem::path(NOVELSHELF_BINARY_DIR) / "downloads.png"));
  ui::BarAppearance::reset();
}
