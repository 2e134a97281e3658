/*
 * Exercises the bookshelf screen through the ShelfScreen fixture. Books are written into the
 * downloaded or built-in folders, show() puts the shelf on screen inside its navigation and tab
 * controllers, and tiles are reached by row and column of the grid. Tests act through taps,
 * through the grid's selection callback with explicit places, and through further calls to
 * viewWillAppear. They then read the top screen, the last tip, the stored defaults and the tiles'
 * views and animations. ListWatchingShelf records the list the grid sees, so a test can tell when
 * that list is rebuilt.
 */
#include <algorithm>
#include <cmath>

#include "components/TipOverlay.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "reader/BookViewController.h"
#include "reader/UserProfile.h"
#include "components/ChoiceAlert.h"
#include "platform/foundation/PropertyList.h"
#include "shelf/BookListViewController.h"
#include "shelf/CategoryFiles.h"
#include "shelf/Cell.h"
#include "tests/catalogue/BookArchives.h"
#include "tests/shelf/ShelfScreenFixture.h"

namespace shelftest {
namespace {

// A book counts as read last once UserProfile holds its tag. The mark only appears after the next
// viewWillAppear, and the marked title must also be one of allBooks.
TEST_F(ShelfScreen, TheTileOfTheBookReadLastCarriesTheMark) {
  for (const char* title : {"甲", "乙", "丙", "丁"}) writeSmallBook(downloadedFolder(title));
  show();
  EXPECT_TRUE(titlesWithLastReadMark().empty()) << "no book opened yet";

  UserProfile::setBookTag("乙");
  screen->viewWillAppear(false);
  EXPECT_EQ(titlesWithLastReadMark(), std::vector<std::string>{"乙"});
  auto marked = std::find_if(screen->allBooks().begin(), screen->allBooks().end(),
                             [](auto& book) { return book->bookTitle() == "乙"; });
  ASSERT_NE(marked, screen->allBooks().end());
}

// A downloaded and a built-in book sit side by side as tiles (0,0) and (0,1). The downloaded title
// is drawn with more red than blue and the built-in one in black. Outside editing the selection
// mark is transparent and no shake animation is attached.
TEST_F(ShelfScreen, TilesShowTitleColourShadowAndNoSelectionOutsideEditing) {
  writeSmallBook(downloadedFolder("下载的书"));
  writeSmallBook(builtInFolder("自带的书"));
  show();
  ASSERT_EQ(titlesOf(screen->allBooks()), (std::vector<std::string>{"下载的书", "自带的书"}));
  auto downloaded = tile(0, 0), builtIn = tile(0, 1);
  ASSERT_TRUE(downloaded && builtIn);
  EXPECT_EQ(downloaded->label()->text(), "下载的书");
  EXPECT_GT(downloaded->label()->textColor().red, downloaded->label()->textColor().blue) << "brown";
  EXPECT_EQ(builtIn->label()->textColor(), graphics::Color::black());
  EXPECT_FALSE(downloaded->backgroudImage()->image().isEmpty());
  EXPECT_EQ(downloaded->selectImg()->alpha(), 0.0);
  EXPECT_TRUE(builtIn->thumbnail()->image().isEmpty()) << "a built-in book without a cover";
  EXPECT_FALSE(downloaded->layer().animationForKey(BookListViewController::kShakeKey));
}

// A real built-in book is copied from the bundle so that the reader can load its three chapters.
// The reload flag is cleared before the tap, so its final false shows the reader consumed a flag
// that the tap set.
TEST_F(ShelfScreen, ATapOnATileOpensTheReaderWithoutTheTabBar) {
  copyRealBuiltInBook("檐下燕");
  show();
  ASSERT_EQ(screen->allBooks().size(), 1u);
  UserProfile::setShouldReload(false);
  ui::TouchInjector(*window).tap(centreOf(0, 0));
  // One second of simulated time lets the push finish before the top screen is read.
  settle(1);
  auto* reader = dynamic_cast<BookViewController*>(topScreen());
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->hidesBottomBarWhenPushed());
  EXPECT_TRUE(tabs->isTabBarHidden());
  EXPECT_EQ(reader->ePubContent()->bookName, "檐下燕");
  EXPECT_EQ(reader->ePubContent()->_spine.size(), 3u);
  // The reader clears the flag once it has read it; the shelf set it for the reader.
  EXPECT_FALSE(UserProfile::shouldReload());
}

// Four books on a phone fill two rows, three tiles in row 0 and one in row 1.
TEST_F(ShelfScreen, APlacePastTheEndOfTheListDoesNothing) {
  for (const char* title : {"甲", "乙", "丙", "丁"}) writeSmallBook(downloadedFolder(title));
  show();
  ASSERT_EQ(screen->tableView()->numberOfRows(), 2);
  EXPECT_FALSE(tile(1, 1)) << "row 1 holds one book";
  // A finger where the missing tile would be, and the grid's callback with places beyond the list.
  ui::TouchInjector(*window).tap({160, 64 + 139 + 70});
  // Row 1, column 2 works out to index 1*3+2 = 5, which is past the four books.
  screen->didSelectTile(*screen->tableView(), 1, 2, {});
  // Taken as 0*3+3 this would be index 3, the fourth book, so the column itself must be rejected
  // and not just the computed index.
  screen->didSelectTile(*screen->tableView(), 0, 3, {});  // beyond the last column, not the next row's first
  screen->didSelectTile(*screen->tableView(), 9, 0, {});
  settle();
  EXPECT_EQ(topScreen(), screen.get());
}

// A downloaded book whose spine file is not a property list fails to open. The shelf stays on top,
// the tip for downloaded books is shown as a custom-view overlay, and the tap still sets the
// reload flag.
TEST_F(ShelfScreen, ABrokenBookShowsTheTipOfItsKind) {
  writeFile(downloadedFolder("坏书") / "spine.plist", "not a list");
  show();
  screen->didSelectTile(*screen->tableView(), 0, 0, {});
  EXPECT_EQ(topScreen(), screen.get());
  EXPECT_EQ(lastTip(), "文件损坏或正在解压...");
  EXPECT_EQ(screen->lastOverlay()->mode(), TipOverlay::Mode::customView) << "a tip, not a wait";
  EXPECT_TRUE(UserProfile::shouldReload()) << "every tap sets the reload flag";
}

// Runs once with an archive that unpacks and once with one that does not. The folder is removed
// after the shelf has listed the book, so the tap finds only the archive. A whole archive ends in
// the reader and a broken one in the downloaded-book tip, and in both cases the archive file is
// gone afterwards.
TEST_F(ShelfScreen, ATapOnABookWhoseArchiveWaitsOpensItOnceUnpackedOrTellsWhyNot) {
  struct Case {
    const char* what;
    bool archiveWhole;
  };
  for (const Case c : {Case{"whole archive", true}, Case{"broken archive", false}}) {
    SCOPED_TRACE(c.what);
    writeSmallBook(downloadedFolder("甲"));
    show();
    // The shelf lists the book while its folder is gone and its archive waits.
    fs::remove_all(downloadedFolder("甲"));
    if (c.archiveWhole) {
      ASSERT_TRUE(testsupport::writeArchive(catalogue::archivePath("甲"), testsupport::bookFiles("甲")));
    } else {
      writeFile(catalogue::archivePath("甲"), "not a zip");
    }
    screen->didSelectTile(*screen->tableView(), 0, 0, {});
    // world.settle() lets the unpacking work finish, and settle(1) then lets any push finish.
    world.settle();
    settle(1);
    auto* reader = dynamic_cast<BookViewController*>(topScreen());
    EXPECT_EQ(reader != nullptr, c.archiveWhole);
    if (reader) {
      EXPECT_EQ(reader->ePubContent()->bookName, "甲");
    } else {
      EXPECT_EQ(lastTip(), "文件损坏或正在解压...");
    }
    EXPECT_FALSE(fs::exists(catalogue::archivePath("甲")));
  }
}

// The catalogue asks for a book through two defaults, currentBook and fromDownload. Showing the
// shelf opens that book and clears fromDownload, so it is taken only once.
TEST_F(ShelfScreen, TheBookAskedForByTheCatalogueOpensOnAppearingWithoutTheReloadFlag) {
  writeSmallBook(downloadedFolder("刚下载"));
  auto& store = foundation::UserDefaults::standard();
  store.set("currentBook", foundation::Value(std::string("刚下载")));
  store.set("fromDownload", foundation::Value(true));
  show();
  auto* reader = dynamic_cast<BookViewController*>(topScreen());
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->ePubContent()->bookName, "刚下载");
  EXPECT_FALSE(store.boolForKey("fromDownload"));

  // Back on the shelf with the flag cleared, nothing opens again.
  navigation->popViewController(false);
  settle();
  EXPECT_EQ(topScreen(), screen.get());
}

// With no books the shelf shows its empty tip and builds its bars. On the left is a 40 by 30 edit
// button, and the search button switches the tab controller to index 4. The title view's first
// subview is the category button, showing the all category. isBackFromReading stays false and the
// grid has a pattern image as its background.
TEST_F(ShelfScreen, AnEmptyShelfSaysSoAndTheBarsAreBuilt) {
  show();
  EXPECT_EQ(lastTip(), BookListViewController::kEmptyShelfTip);
  EXPECT_EQ(screen->title(), "书架");
  auto edit = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().leftView());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->currentTitle(), "编辑");
  EXPECT_EQ(edit->frame().size, (graphics::Size{40, 30}));
  auto search = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().rightView());
  ASSERT_TRUE(search);
  EXPECT_EQ(search->currentTitle(), "搜索");
  search->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  EXPECT_EQ(tabs->selectedIndex(), 4u);
  ASSERT_TRUE(screen->navigationItem().titleView());
  auto title = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().titleView()->subviews().front());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->currentTitle(), "全部");
  EXPECT_FALSE(foundation::UserDefaults::standard().boolForKey("isBackFromReading"));
  EXPECT_FALSE(screen->tableView()->backgroundColor().patternImage().isEmpty());
}

// Moves the navigation bar to y 0 and hides both it and the status bar. Appearing again must show
// both bars and put the navigation bar back at y 20, below the status bar.
TEST_F(ShelfScreen, TheNavigationBarComesBackBelowTheStatusBar) {
  show();
  auto bar = navigation->navigationBar();
  auto frame = bar->frame();
  frame.origin.y = 0;
  bar->setFrame(frame);
  navigation->setNavigationBarHidden(true);
  ui::Application::shared().setStatusBarHidden(true);
  screen->viewWillAppear(false);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  EXPECT_EQ(bar->frame().origin.y, 20.0);
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
}

// On a 768 by 1024 tablet the grid has four columns, so tile (1,2) is index 1*4+2 = 6 and shows
// the seventh book. Tiles there are 180 by 240.
TEST_F(ShelfScreen, ATabletHasFourColumnsOfWiderTiles) {
  testsupport::ScopedDevice tablet("tablet");
  for (int i = 0; i < 9; ++i) writeSmallBook(downloadedFolder("书" + std::to_string(i)));
  show({0, 0, 768, 1024});
  const auto& books = screen->allBooks();
  ASSERT_EQ(books.size(), 9u);
  auto cell = tile(1, 2);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->label()->text(), books[6]->bookTitle());
  EXPECT_EQ(cell->frame().size, (graphics::Size{180, 240}));
  // The grid ends where the screen does, so its last row can be scrolled into sight.
  EXPECT_EQ(screen->tableView()->frame().maxY(), screen->view()->bounds().height());
}

// Each pass writes a new archive while the shelf is already showing. The next viewWillAppear must
// unpack it into the downloaded folder and delete the archive.
TEST_F(ShelfScreen, EveryAppearanceUnpacksWhatHasArrived) {
  show();
  for (const char* title : {"第一本", "第二本"}) {
    SCOPED_TRACE(title);
    ASSERT_TRUE(testsupport::writeArchive(catalogue::archivePath(title), testsupport::bookFiles(title)));
    screen->viewWillAppear(false);
    world.settle();
    EXPECT_TRUE(fs::exists(downloadedFolder(title) / "spine.plist"));
    EXPECT_FALSE(fs::exists(catalogue::archivePath(title)));
  }
}

// A shelf that notes the first entry of the list each time the grid asks how
// many tiles it has; the entries are kept, so that a rebuilt list's entries
// can never take their places in memory.
class ListWatchingShelf : public BookListViewController {
 public:
  // Calls the real count first so the list is whatever the base class built, then keeps a strong
  // pointer to its first entry.
  int tileCount(TileGridView& grid) override {
    const int count = BookListViewController::tileCount(grid);
    if (count > 0) firstEntries.push_back(allBooks().front());
    return count;
  }
  // The test compares these by pointer, so equal entries mean the very same Book object.
  std::vector<std::shared_ptr<Book>> firstEntries;
};

// Launch lays out the grid and then reloads it as the shelf appears. Every count taken during
// launch must see the same first Book object.
TEST_F(ShelfScreen, TheListIsBuiltOnceAtLaunch) {
  for (const char* title : {"甲", "乙"}) writeSmallBook(downloadedFolder(title));
  auto shelf = std::make_shared<ListWatchingShelf>();
  show({0, 0, 320, 480}, shelf);
  ASSERT_GE(shelf->firstEntries.size(), 2u) << "the grid is laid out, then reloaded as the shelf appears";
  for (const auto& entry : shelf->firstEntries) EXPECT_EQ(entry, shelf->allBooks().front());

  // Every later appearance builds it anew.
  screen->viewWillAppear(false);
  // The entry recorded after this extra appearance must be a different object from the one
  // recorded at launch.
  EXPECT_NE(shelf->firstEntries.back(), shelf->firstEntries.front());
}

// Disables the idle timer and enters editing mode with its button, then appears again. Appearing
// must re-enable the idle timer, leave editing mode, restore the edit title and hide the tile's
// selection mark.
TEST_F(ShelfScreen, AppearingLetsTheScreenSleepAndLeavesEditingMode) {
  writeSmallBook(downloadedFolder("甲"));
  show();
  auto& application = ui::Application::shared();
  application.setIdleTimerDisabled(true);
  screen->setEditingMode(true);
  screen->buildLeftButton();
  screen->viewWillAppear(false);
  EXPECT_FALSE(application.isIdleTimerDisabled());
  EXPECT_FALSE(screen->isEditingMode());
  auto edit = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().leftView());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->currentTitle(), "编辑");
  EXPECT_EQ(tile(0, 0)->selectImg()->alpha(), 0.0);
}

// The empty-shelf tip is still showing half a second later, so its hiding can only come from
// viewDidDisappear and not from a timeout.
TEST_F(ShelfScreen, LeavingTheScreenHidesItsLastTip) {
  show();
  ASSERT_TRUE(screen->lastOverlay() && screen->lastOverlay()->isShowing());  // the empty-shelf tip
  settle(0.5);
  ASSERT_TRUE(screen->lastOverlay()->isShowing());
  screen->viewDidDisappear(false);
  EXPECT_FALSE(screen->lastOverlay()->isShowing());
}

// In editing mode each tile rocks between a rotation of pi/64 and 0 every 0.1 s, autoreversing,
// with a repeat count of at least 2^32. Its cover is dimmed to 0.4 unless the tile is selected,
// and its mark shows the select or selected image.
TEST_F(ShelfScreen, InEditingModeTilesShakeDimAndToggleTheirSelection) {
  for (const char* title : {"甲", "乙"}) writeSmallBook(downloadedFolder(title));
  show();
  ASSERT_EQ(titlesOf(screen->allBooks()), (std::vector<std::string>{"甲", "乙"}));
  screen->setEditingMode(true);
  screen->tableView()->reloadData();
  settle();
  // Checks one tile of row 0 against the editing look, either selected or not.
  auto expectTile = [&](int column, bool selected) {
    auto cell = tile(0, column);
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(cell->thumbnail()->alpha(), selected ? 1.0 : 0.4);
    EXPECT_EQ(cell->selectImg()->alpha(), 1.0);
    EXPECT_EQ(cell->selectImg()->image(), graphics::Image::named(selected ? "book_selected.png" : "book_select.png"));
    const auto shake = cell->layer().animationForKey(BookListViewController::kShakeKey);
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath, "transform.rotation");
    EXPECT_EQ(shake->fromValue, ui::KeyPathValue(M_PI / 64));
    EXPECT_EQ(shake->toValue, ui::KeyPathValue(0.0));
    EXPECT_DOUBLE_EQ(shake->duration, 0.1);
    EXPECT_TRUE(shake->autoreverses);
    EXPECT_GE(shake->repeatCount, 4294967296.0f);
  };
  expectTile(0, false);
  expectTile(1, false);

  // Cleared first so the check after the tap proves the tap itself raised the flag.
  UserProfile::setShouldReload(false);
  screen->didSelectTile(*screen->tableView(), 0, 1, {});
  settle();
  EXPECT_EQ(topScreen(), screen.get()) << "a tap in editing mode opens nothing";
  EXPECT_TRUE(UserProfile::shouldReload()) << "but still raises the reload flag";
  EXPECT_EQ(titlesOf(screen->contents().selectedBooks()), std::vector<std::string>{"乙"});
  expectTile(0, false);
  expectTile(1, true);

  // A second tap on the same tile clears its selection again.
  screen->didSelectTile(*screen->tableView(), 0, 1, {});
  settle();
  EXPECT_TRUE(screen->contents().selectedBooks().empty());
  expectTile(1, false);

  // Out of editing mode again: still, opaque, no marks.
  screen->setEditingMode(false);
  // The reload applies the changed mode to each visible tile.
  screen->tableView()->reloadData();
  for (int column : {0, 1}) {
    EXPECT_FALSE(tile(0, column)->layer().animationForKey(BookListViewController::kShakeKey));
    EXPECT_EQ(tile(0, column)->thumbnail()->alpha(), 1.0);
    EXPECT_EQ(tile(0, column)->selectImg()->alpha(), 0.0);
  }
}

// Continue reading is offered only when a book has been read and the current category shows it.
// The alert names the book; No at index 0 dismisses it and Yes at index 1 opens the reader.
TEST_F(ShelfScreen, ContinueReadingOffersTheBookReadLastWhenTheShelfShowsIt) {
  copyRealBuiltInBook("檐下燕");
  writeSmallBook(downloadedFolder("别的书"));
  // Puts only the other book in this category, so choosing it hides the book read last.
  ASSERT_TRUE(foundation::writePropertyListFile(*shelf::categoryFile("武侠"), foundation::Array{"别的书"}));
  show();
  struct Case {
    const char* tag;  // nothing: no book opened yet
    const char* category;
    int press;  // -1: nothing to press
    bool opens;
  };
  const Case cases[] = {
      {nullptr, "全部", -1, false},
      {"檐下燕", "武侠", -1, false},  // the category leaves it off the shelf
      {"檐下燕", "全部", 0, false},
      {"檐下燕", "全部", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.tag ? c.tag : "none") << " in " << c.category << " pressing " << c.press);
    // Each case starts without a stored tag, so a case with no tag is not affected by the one
    // before it.
    foundation::UserDefaults::standard().remove("currentBookTag");
    if (c.tag) UserProfile::setBookTag(c.tag);
    // currcat selects the category the shelf shows on the next appearance.
    foundation::UserDefaults::standard().set("currcat", std::string(c.category));
    screen->viewWillAppear(false);
    const auto offered = screen->continueReading();
    ASSERT_EQ(offered.size(), c.press < 0 ? 0u : 1u);
    if (c.press < 0) continue;
    const auto& alert = *offered.front();
    EXPECT_TRUE(alert.isVisible());
    EXPECT_EQ(alert.title(), "提示:");
    EXPECT_EQ(alert.message(), "检测到你上次阅读记录,是否继续阅读《檐下燕》?");
    EXPECT_EQ(alert.buttonTitleAtIndex(0), "No");
    EXPECT_EQ(alert.buttonTitleAtIndex(1), "Yes");
    const auto button = alert.buttonAtIndex(c.press);
    ASSERT_TRUE(button);
    // Taps the button's centre converted to window coordinates, so the alert's own touch handling
    // runs.
    ui::TouchInjector(*window).tap(button->convertRectToView(button->bounds(), nullptr).center());
    settle(1);
    auto* reader = dynamic_cast<BookViewController*>(topScreen());
    EXPECT_EQ(reader != nullptr, c.opens);
    if (reader) {
      EXPECT_EQ(reader->ePubContent()->bookName, "檐下燕");
      // Pops back to the shelf so the next case starts from it.
      navigation->popViewController(false);
      settle();
    }
  }
}

// Draws the shelf with books into the build folder, to be looked at.
TEST_F(ShelfScreen, Picture) {
  copyRealBuiltInBook("檐下燕");
  copyRealBuiltInBook("青石渡");
  for (const char* title : {"山河故人", "夜航船", "长安十二时辰"}) writeSmallBook(downloadedFolder(title));
  UserProfile::setBookTag("檐下燕");
  // The bars as the launch sets them.
  ui::BarAppearance::reset();
  ui::TabBar::appearance().setBackgroundImage(graphics::Image::named("tabbar_bg.png"));
  ui::NavigationBar::appearance().setBackgroundImage(graphics::Image::named("navbg06.png"));
  ui::NavigationBar::appearance().setTitleTextAttributes({graphics::Color::white(), std::nullopt});
  show();
  window->displayIfNeeded();
  const auto path = fs::path(NOVELSHELF_BINARY_DIR) / "shelf.png";
  ASSERT_TRUE(window->savePNG(path));
  const auto picture = window->render(1);
  // The wooden wall shows below the last row.
  const auto wall = picture.colorAt({160, 400});
  EXPECT_GT(wall.red, wall.blue);
  // The appearance settings are global, so they are reset again to keep the bar images set here
  // out of later tests.
  ui::BarAppearance::reset();
}

}  // namespace
}  // namespace shelftest
