/*
 * Tests the catalogue's book-list screen against a local test server. Rows load from a served
 * list, and each row's button follows the downloading and downloaded queues and what is on disk.
 * Tapping a row opens a description panel, and reading switches to the shelf tab. Downloads end in
 * a read or failure title, and a popped or reloading list must no longer act. Each test shows a
 * screen in a tab, drives time through the test world, and checks the store, the queues and the
 * folders directly.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "catalogue/BookFiles.h"
#include "catalogue/BookUnpacker.h"
#include "catalogue/CatalogueScreen.h"
#include "catalogue/CityBookListViewController.h"
#include "catalogue/CityTableCell.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/DownloadStore.h"
#include "components/BlurredInfoPanel.h"
#include "components/GradientButton.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchInjector.h"
#include "tests/catalogue/BookArchives.h"
#include "tests/catalogue/CatalogueScreenFixture.h"

namespace fs = std::filesystem;
using namespace cataloguetest;

namespace {

// Fixture that serves four books, ids 0 to 3, as the newest list, so every screen shown in the
// newest tab has four rows.
class BookListScreen : public CatalogueScreens {
 protected:
  BookListScreen() {
    for (int i = 0; i < 4; ++i) {
      BookFields book;
      book.id = std::to_string(i);
      book.name = "书" + std::to_string(i);
      book.author = "作者" + std::to_string(i);
      book.des = "简介" + std::to_string(i);
      // Archive and cover URLs point at the test server, so a download started from a row reaches
      // it.
      book.url = server.root() + "books/" + std::to_string(i) + ".zip";
      book.image = server.root() + "covers/" + std::to_string(i) + ".jpg";
      books.push_back(book);
    }
    serveBooks("/tovrelle/xml/zuixin.xml", books);
  }

  std::shared_ptr<CityBookListViewController> showNewest() {
    auto screen = std::make_shared<CityBookListViewController>();
    // Callers read rows straight after this, so by return the list has loaded.
    showInTabs(screen, catalogue::kNewestTab);
    return screen;
  }
  std::shared_ptr<CityTableCell> row(CityBookListViewController& screen, int index) {
    // Section 0 at the given row; null when no cell is there or it is not a CityTableCell.
    return std::dynamic_pointer_cast<CityTableCell>(screen.tableView()->cellForRowAtIndexPath({0, index}));
  }
  static fs::path storeFile() { return foundation::preferencesDirectory(); }
  // Whether anything of the store reached the disk since the folder was emptied.
  static bool storeWritten() {
    // A missing folder counts as unwritten because of the empty-list fallback.
    return !foundation::listFolder(foundation::preferencesDirectory()).value_or(std::vector<std::string>{}).empty();
  }
  static void forgetStoreOnDisk() { fs::remove_all(foundation::preferencesDirectory()); }

  std::vector<BookFields> books;
};

}  // namespace

TEST_F(BookListScreen, TheNewestListShowsItsBooksInTallRowsOnceLoaded) {
  // Holding the list back keeps the screen loading, so its state before any rows can be checked.
  server.holdBack("/tovrelle/xml/zuixin.xml");
  auto screen = std::make_shared<CityBookListViewController>();
  showInTabs(screen, catalogue::kNewestTab, false);
  // Held back: no rows, and the rows it would have are low.
  EXPECT_FALSE(screen->xmlLoaded());
  EXPECT_EQ(screen->tableView()->numberOfRows(), 0);
  EXPECT_EQ(screen->rowHeight(), 44);
  EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
  ASSERT_TRUE(screen->HUD());
  EXPECT_TRUE(screen->HUD()->isShowing());
  EXPECT_EQ(screen->HUD()->superview(), navigations[1]->view().get()) << "the spinner covers the bar as well";

  server.release("/tovrelle/xml/zuixin.xml");
  // runUntil advances the world until the list is parsed; settle() then lets the table lay out its
  // rows.
  ASSERT_TRUE(world.runUntil([&] { return screen->xmlLoaded(); }));
  settle();
  EXPECT_EQ(screen->tableView()->numberOfRows(), 4);
  // Rows are 44 high before loading and 120 after; the end of this test checks 150 on a tablet.
  EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 1}).height(), 120);
  auto first = row(*screen, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name()->text(), "书0");
  EXPECT_EQ(first->name()->font().name(), "FZLanTingHeiS-R-GB");
  EXPECT_EQ(first->name()->font().pointSize(), 15);
  EXPECT_EQ(first->author()->text(), "作者0");
  EXPECT_EQ(first->desc()->text(), "简介0");
  EXPECT_FALSE(first->imgView()->image().isEmpty()) << "the placeholder until the cover comes";
  EXPECT_FALSE(first->backgroundView()) << "even rows keep the file's background";
  // Only odd rows get a background view.
  EXPECT_TRUE(row(*screen, 1)->backgroundView()) << "odd rows lie on cellbg.png";
  EXPECT_FALSE(screen->HUD()->isShowing());

  // rowHeight follows the current device each time it is read, so switching the device after
  // loading changes it.
  testsupport::ScopedDevice tablet("tablet");
  EXPECT_EQ(screen->rowHeight(), 150);
}

TEST_F(BookListScreen, BarButtonsFollowTheTabSelectedWhenTheViewLoads) {
  struct Case {
    int tab;
    bool pushed;
    std::pair<std::string, std::string> bar;
    std::string title;
  };
  // Each case gives the tab, whether the screen was pushed as a topic list rather than being the
  // tab root, the expected left and right bar titles, and the screen title. Only the newest tab's
  // root shows a refresh button, and the search tab shows no buttons.
  const std::vector<Case> cases = {
      {catalogue::kNewestTab, false, {"刷新 50", "搜索 60"}, "书城"},
      {2, true, {"", "搜索 60"}, "江湖"},
      {catalogue::kSearchTab, true, {"", ""}, "江湖"},
  };
  for (const auto& c : cases) {
    auto root = std::make_shared<ui::ViewController>();
    std::shared_ptr<CityBookListViewController> screen;
    if (c.pushed) {
      showInTabs(root, c.tab);
      CityBookListViewController::pushList(*root, "江湖", server.root() + "tovrelle/xml/zt1.xml");
      settle();
      screen = std::dynamic_pointer_cast<CityBookListViewController>(
          std::static_pointer_cast<ui::ViewController>(topOf(c.tab)->shared_from_this()));
    } else {
      screen = showNewest();
    }
    ASSERT_TRUE(screen) << c.tab;
    EXPECT_EQ(barTitles(*screen), c.bar) << c.tab;
    EXPECT_EQ(screen->title(), c.title) << c.tab;
    // When a search button is shown, tapping it must select the search tab.
    if (auto search = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().rightView())) {
      search->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
      EXPECT_EQ(tabs->selectedIndex(), static_cast<std::size_t>(catalogue::kSearchTab)) << c.tab;
    }
  }
}

TEST_F(BookListScreen, EachRowsButtonFollowsTheQueuesAndTheDisk) {
  struct Case {
    std::string name;
    bool downloading, downloaded, folder, archive, inHand;
    std::string title;
    bool enabled;
    bool keptInDownloaded;
  };
  // Each case sets queue entries, a book folder, a leftover archive and a TitleInHand marking the
  // title as being unpacked, then gives the expected button title, enabled state and whether the
  // downloaded queue keeps the URL. In "folder gone", for example, the book is listed as
  // downloaded but has no folder, so the row offers the download again and drops the entry.
  const std::vector<Case> cases = {
      {"not queued", false, false, false, false, false, "下 载", true, false},
      {"downloading", true, false, false, false, false, "下 载", false, false},
      {"downloaded", false, true, true, false, false, "阅 读", true, true},
      {"folder gone", false, true, false, false, false, "下 载", true, false},
      {"archive waiting", false, true, false, true, false, "正在解压", false, true},
      {"being unpacked", false, true, false, false, true, "正在解压", false, true},
  };
  for (const auto& c : cases) {
    const BookFields& book = books[0];
    // Every case starts from emptied folders and rewritten queues, so none sees what the previous
    // one left.
    fs::remove_all(catalogue::booksFolder());
    fs::remove_all(catalogue::archivePath(book.name));
    foundation::Dictionary downloading, downloaded;
    if (c.downloading) downloading[book.url] = book.name;
    if (c.downloaded) downloaded[book.url] = book.name;
    catalogue::storeDownloadingQueue(downloading);
    catalogue::storeDownloadedQueue(downloaded);
    if (c.folder) foundation::makeFolders(catalogue::bookFolder(book.name));
    if (c.archive) foundation::writeFileAtomically(catalogue::archivePath(book.name), "zip");
    std::optional<catalogue::TitleInHand> inHand;
    // inHand lives until the end of the loop body, so the title is held while the screen builds
    // its row.
    if (c.inHand) inHand.emplace(book.name);

    auto screen = showNewest();
    auto button = row(*screen, 0)->downloadButton();
    EXPECT_EQ(button->currentTitle(), c.title) << c.name;
    EXPECT_EQ(button->isEnabled(), c.enabled) << c.name;
    EXPECT_EQ(catalogue::downloadedQueue().contains(book.url), c.keptInDownloaded) << c.name;
  }
}

TEST_F(BookListScreen, RowsWriteTheStoreOnlyWhenTheyDropAnEntry) {
  foundation::Dictionary downloaded;
  downloaded[books[1].url] = books[1].name;
  downloaded[books[2].url] = books[2].name;
  catalogue::storeDownloadedQueue(downloaded);
  foundation::makeFolders(catalogue::bookFolder(books[1].name));
  foundation::makeFolders(catalogue::bookFolder(books[2].name));
  // The queue is flushed and settled before the store folder is removed, so any file that appears
  // there later was written by the rows.
  foundation::UserDefaults::standard().flush();
  world.settle();
  forgetStoreOnDisk();

  auto screen = showNewest();
  // With both books on disk as listed, a reload must change nothing.
  screen->tableView()->reloadData();
  world.settle();
  EXPECT_FALSE(storeWritten()) << "every book as the store says: nothing to write";

  // Removing one book's folder makes its row drop the entry, and that change must be written.
  fs::remove_all(catalogue::bookFolder(books[2].name));
  screen->tableView()->reloadData();
  world.settle();
  EXPECT_TRUE(storeWritten());
  EXPECT_EQ(catalogue::downloadedQueue().size(), 1u);
}

TEST_F(BookListScreen, ReadStoresTheBookForTheShelfAndSwitchesToIt) {
  foundation::Dictionary downloaded;
  downloaded[books[3].url] = books[3].name;
  catalogue::storeDownloadedQueue(downloaded);
  foundation::makeFolders(catalogue::bookFolder(books[3].name));
  auto screen = showNewest();
  // Row 3 may lie off screen, so it is scrolled into view and laid out before its cell is read.
  screen->tableView()->scrollRectToVisible(screen->tableView()->rectForRowAtIndexPath({0, 3}), false);
  window->layoutIfNeeded();
  auto button = row(*screen, 3)->downloadButton();
  ASSERT_EQ(button->currentTitle(), "阅 读");
  button->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  auto& store = foundation::UserDefaults::standard();
  EXPECT_EQ(store.getString(catalogue::kCurrentBookKey), "书3");
  EXPECT_TRUE(store.boolForKey(catalogue::kFromDownloadKey));
  EXPECT_EQ(tabs->selectedIndex(), static_cast<std::size_t>(catalogue::kShelfTab));
  // On disk without waiting for the background, should the process end before it.
  world.settle();
  // A separate store read from the same file shows what reached the disk, not the in-memory
  // values.
  const foundation::UserDefaults onDisk(store.file());
  EXPECT_EQ(onDisk.getString(catalogue::kCurrentBookKey), "书3");
  EXPECT_TRUE(onDisk.boolForKey(catalogue::kFromDownloadKey));
}

TEST_F(BookListScreen, ATappedRowShowsItsDescriptionInAPanelAndStaysSelected) {
  auto screen = showNewest();
  const auto rect = screen->tableView()->rectForRowAtIndexPath({0, 1});
  // The tap point is at x 20 in the middle of row 1, converted to window coordinates for the
  // injector.
  ui::TouchInjector(*window).tap(screen->tableView()->convertPointToView({20, rect.midY()}, nullptr));
  auto panel = screen->infoPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->title(), "《书1》简介");
  EXPECT_EQ(panel->message(), "简介1");
  // The panel sits on the tab's navigation view, above the bar, and the tapped row stays selected.
  EXPECT_EQ(panel->superview(), navigations[1]->view().get());
  EXPECT_EQ(screen->tableView()->indexPathForSelectedRow(), (ui::IndexPath{0, 1}));
}

TEST_F(BookListScreen, ADownloadFromARowEndsInTheReadButton) {
  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::writeArchive(dir.path() / "a.zip", testsupport::bookFiles("书0")));
  server.serve("/books/0.zip", *foundation::readFile(dir.path() / "a.zip"));
  auto screen = showNewest();
  auto shown = row(*screen, 0)->downloadButton();
  shown->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  // The button is disabled at once, before any bytes arrive.
  EXPECT_FALSE(shown->isEnabled());
  // The cell is looked up afresh each time because the rows are rebuilt while the download runs.
  ASSERT_TRUE(world.runUntil([&] {
    auto cell = row(*screen, 0);
    return cell && cell->downloadButton()->currentTitle() == "阅 读";
  }));
  EXPECT_TRUE(catalogue::downloadedQueue().contains(books[0].url));
  // The row on screen followed the download until its rows were rebuilt.
  EXPECT_EQ(shown->currentTitle(), catalogue::kUnpackingTitle);
  EXPECT_FALSE(shown->isEnabled());
}

TEST_F(BookListScreen, AFailedRowSaysSoUntilItsBookIsTriedAgain) {
  server.serve("/books/0.zip", "gone", 404);
  auto screen = showNewest();
  const auto title = [&] {
    auto cell = row(*screen, 0);
    return cell ? cell->downloadButton()->currentTitle() : std::string();
  };
  row(*screen, 0)->downloadButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  // An empty fetch queue means the 404 answer has been handled.
  ASSERT_TRUE(world.runUntil([&] { return FetchQueue::sharedQueue().pendingCount() == 0; }));
  settle();
  EXPECT_EQ(title(), "下载错误") << "the rows rebuilt after the failure";

  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::writeArchive(dir.path() / "a.zip", testsupport::bookFiles("书0")));
  server.serve("/books/0.zip", *foundation::readFile(dir.path() / "a.zip"));
  row(*screen, 0)->downloadButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  // A valid archive and a second tap replace the failure title.
  ASSERT_TRUE(world.runUntil([&] { return title() == "阅 读"; }));
  // The book leaves the disk (deleted from the shelf): the row offers it again, with no old failure.
  fs::remove_all(catalogue::bookFolder(books[0].name));
  fs::remove_all(catalogue::archivePath(books[0].name));
  screen->tableView()->reloadData();
  settle();
  EXPECT_EQ(title(), "下 载");
}

TEST_F(BookListScreen, ARowWhoseDownloadIsCancelledOffersItAgain) {
  server.holdBack("/books/0.zip");
  auto screen = showNewest();
  row(*screen, 0)->downloadButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  ASSERT_TRUE(world.runUntil([&] {
    // Waiting until the server has seen the archive request makes the cancel hit a download that
    // has already started.
    const auto targets = server.targets();
    return std::find(targets.begin(), targets.end(), "/books/0.zip") != targets.end();
  }));
  catalogue::DownloadQueue::shared().cancelAllDownloads();
  ASSERT_TRUE(world.runUntil([&] { return FetchQueue::sharedQueue().pendingCount() == 0; }));
  settle();
  auto button = row(*screen, 0)->downloadButton();
  EXPECT_EQ(button->currentTitle(), "下 载");
  EXPECT_TRUE(button->isEnabled());
  // Releasing the held request lets its handler answer, so nothing is left waiting.
  server.release("/books/0.zip");
  world.settle();
}

TEST_F(BookListScreen, ADownloadThatCannotNameAFileSaysSoAndWritesNothing) {
  // A name that climbs out of its folder must not become a file name; the list is served again
  // with this name.
  books[0].name = "../书";
  serveBooks("/tovrelle/xml/zuixin.xml", books);
  auto screen = showNewest();
  row(*screen, 0)->downloadButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  world.settle();
  auto button = row(*screen, 0)->downloadButton();
  EXPECT_EQ(button->currentTitle(), "下载错误");
  EXPECT_TRUE(button->isEnabled()) << "it can be tried again";
  EXPECT_TRUE(catalogue::downloadingQueue().empty());
  EXPECT_FALSE(fs::exists(foundation::cachesDirectory() / "..书.zip"));
  // No archive request may have reached the server.
  for (const auto& target : server.targets()) EXPECT_EQ(target.find("/books/"), std::string::npos) << target;
}

TEST_F(BookListScreen, APoppedListIsNeverCalledByItsDownloadsOrTimers) {
  server.holdBack("/books/0.zip");
  auto root = std::make_shared<ui::ViewController>();
  showInTabs(root, 2);
  CityBookListViewController::pushList(*root, "江湖", server.root() + "tovrelle/xml/zuixin.xml");
  settle();
  // A weak pointer, so the test holds the screen only within the block below.
  std::weak_ptr<CityBookListViewController> pushed = std::dynamic_pointer_cast<CityBookListViewController>(
      std::static_pointer_cast<ui::ViewController>(topOf(2)->shared_from_this()));
  ASSERT_FALSE(pushed.expired());
  {
    auto screen = pushed.lock();
    auto cell = row(*screen, 0);
    cell->downloadButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
    screen->refresh();  // its 10 s timer runs on
  }
  // Popping must drop the last strong reference, even though a download and a 10-second timer were
  // started from the list.
  navigations[2]->popViewController(false);
  settle();
  EXPECT_TRUE(pushed.expired()) << "nothing holds a popped list";
  server.release("/books/0.zip");
  ASSERT_TRUE(world.runUntil([] { return FetchQueue::sharedQueue().pendingCount() == 0; }));
  // Eleven seconds passes the refresh timer's ten, and the downloading queue must still end empty.
  world.advance(11);
  EXPECT_TRUE(catalogue::downloadingQueue().empty());
}

TEST_F(BookListScreen, TapsOnRowsTheListNoLongerHoldsDoNothing) {
  auto screen = showNewest();
  server.holdBack("/tovrelle/xml/zuixin.xml");
  screen->refresh();  // no settling: the new list is held back
  EXPECT_FALSE(screen->xmlLoaded());
  ASSERT_TRUE(screen->tableView()->cellForRowAtIndexPath({0, 2})) << "the old rows are still on screen";
  // As a tap on an old row would, once the slow tip has taken the spinner away.
  screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 2});
  EXPECT_FALSE(screen->infoPanel());
  // bookAt returns nothing for a row the list no longer holds.
  EXPECT_FALSE(screen->bookAt(2));
  server.release("/tovrelle/xml/zuixin.xml");
}

// A list that cannot be loaded takes the spinner away at once and says so;
// the newest list, which has a refresh button, says that it tries again. A
// list that is only slow keeps its spinner until the slow tip.
TEST_F(BookListScreen, AListThatCannotBeLoadedSaysSoAtOnceAndASlowOneIsSlow) {
  // The answers are a cut-off body, a different kind of document and a 404; each must end in the
  // failure message.
  const std::vector<std::pair<std::string, int>> answers = {
      {"<book><item id=\"1\"", 200},         // cut off
      {"<zt><item id=\"1\" name=\"x\"/></zt>", 200},  // another document
      {"not found", 404},
  };
  for (const auto& [body, status] : answers) {
    server.serve("/tovrelle/xml/zuixin.xml", body, status);
    auto screen = std::make_shared<CityBookListViewController>();
    showInTabs(screen, catalogue::kNewestTab, false);
    const auto spinner = screen->HUD();
    ASSERT_TRUE(spinner && spinner->isShowing()) << body;
    settle();
    // The loading spinner goes away after the failure, and a new HUD shows the message on the
    // screen's own view.
    EXPECT_FALSE(spinner->isShowing()) << body;
    ASSERT_TRUE(screen->HUD()) << body;
    EXPECT_TRUE(screen->HUD()->isShowing()) << body;
    EXPECT_EQ(screen->HUD()->labelText(), "列表加载失败,点刷新重试") << body;
    EXPECT_EQ(screen->HUD()->superview(), screen->view().get()) << body;
    EXPECT_EQ(screen->tableView()->numberOfRows(), 0) << body;
    // Ten seconds later the message must still not have been replaced by the slow tip.
    world.advance(10);
    EXPECT_EQ(screen->HUD()->labelText(), "列表加载失败,点刷新重试") << "no slow tip follows; " << body;
  }

  server.serve("/tovrelle/xml/zuixin.xml", "not found", 404);
  auto pushed = std::make_shared<CityBookListViewController>();
  // Set up as a topic list in tab 2. Its list fails to load, and it has no refresh button, so its
  // message has no retry hint.
  pushed->setIndex(1);
  pushed->setUrlString(server.baseURL() + "xml/zt9.xml");
  showInTabs(pushed, 2);
  ASSERT_TRUE(pushed->HUD());
  EXPECT_EQ(pushed->HUD()->labelText(), "列表加载失败") << "a list without a refresh button";

  server.holdBack("/tovrelle/xml/zuixin.xml");
  auto slow = std::make_shared<CityBookListViewController>();
  showInTabs(slow, catalogue::kNewestTab, false);
  // The slow tip appears at 10 seconds and not before: at 9.9 the spinner still shows with no
  // text.
  world.clock().advance(9.9);
  EXPECT_EQ(slow->HUD()->labelText(), "");
  EXPECT_TRUE(slow->HUD()->isShowing()) << "the spinner";
  world.clock().advance(0.1);
  EXPECT_EQ(slow->HUD()->labelText(), "有点慢哦,稍等会儿..");
  server.release("/tovrelle/xml/zuixin.xml");
}
