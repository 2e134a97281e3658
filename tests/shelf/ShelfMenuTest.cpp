// The shelf's menu, editing mode, categories panel, moving and deleting.
#include <gtest/gtest.h>

#include "catalogue/BookFiles.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/DownloadStore.h"
#include "components/ChoiceAlert.h"
#include "components/PopoverPanel.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TouchInjector.h"
#include "shelf/CategoryFiles.h"
#include "shelf/DeletedBooks.h"
#include "shelf/ShelfKeys.h"
#include "tests/catalogue/BookArchives.h"
#include "tests/shelf/ShelfScreenFixture.h"
#include "tests/support/LoopbackServer.h"

namespace shelftest {
namespace {

using Titles = std::vector<std::string>;
using foundation::UserDefaults;

// Built-in 甲 and 乙, downloaded 丙 and 丁 (with queue entries): folders list
// as 丁 丙 and 乙 甲, so the shelf reads 丙 丁 甲 乙.
class ShelfMenu : public ShelfScreen {
 protected:
  // Lays down the four books and records 丙 and 丁 in the downloaded queue without showing the
  // screen, so a case can change defaults first.
  void writeShelf() {
    for (const char* title : {"甲", "乙"}) writeSmallBook(builtInFolder(title));
    for (const char* title : {"丙", "丁"}) writeSmallBook(downloadedFolder(title));
    catalogue::storeDownloadedQueue({{"http://x/c.zip", "丙"}, {"http://x/d.zip", "丁"}});
  }
  // The order check confirms the shelf described in the class comment before any test builds on
  // tile positions.
  void showShelf() {
    writeShelf();
    show();
    ASSERT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "丁", "甲", "乙"}));
  }

  // Depth-first search of the view tree, root first, returning the first Button whose current
  // title matches, or null when none does.
  std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& root, const std::string& title) const {
    if (auto button = std::dynamic_pointer_cast<ui::Button>(root); button && button->currentTitle() == title) {
      return button;
    }
    for (const auto& child : root->subviews()) {
      if (auto found = buttonTitled(child, title)) return found;
    }
    return nullptr;
  }
  // Searches only the navigation item's right view, which holds 移动到 and 删除 in editing mode and 搜索
  // otherwise.
  std::shared_ptr<ui::Button> rightButton(const std::string& title) const {
    return buttonTitled(screen->navigationItem().rightView(), title);
  }
  // Gives an empty string when the left view is absent or not a Button, so a comparison fails
  // instead of crashing.
  std::string leftTitle() const {
    auto left = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().leftView());
    return left ? left->currentTitle() : "";
  }
  // Returns the stored category (全部 when none is stored) only if a button with that title sits in
  // the title view, and "<other>" otherwise, so a bar that disagrees with the stored value shows
  // up in the expectation.
  std::string categoryTitle() const {
    return buttonTitled(screen->navigationItem().titleView(), currentCategory().value_or("全部"))
               ? currentCategory().value_or("全部")
               : "<other>";
  }
  // Reads the current category straight from the defaults; nullopt means none has been chosen.
  static std::optional<std::string> currentCategory() {
    return UserDefaults::standard().getString(shelf::kCurrentCategoryKey);
  }

  // Taps the button's centre, converted to window coordinates, through touch injection, so the
  // hit-testing a real tap goes through is exercised.
  void tapButton(const std::shared_ptr<ui::Button>& button) {
    ui::TouchInjector(*window).tap(
        button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr));
    settle(0.3);
  }
  // Counts the PopoverPanel views directly under the shelf's view, to check that replacing a panel
  // leaves just one.
  std::size_t panelsOnTheShelf() const {
    std::size_t panels = 0;
    for (const auto& child : screen->view()->subviews()) panels += std::dynamic_pointer_cast<PopoverPanel>(child) != nullptr;
    return panels;
  }
  // The menu through its button, then one of its rows, then the panel's going.
  void chooseMenuItem(int index) {
    // The row is then chosen by calling panelDidSelectItem directly, and settle(0.5) lets the
    // panel's delayed dismissal finish before the checks.
    auto menu = buttonTitled(screen->view(), "菜单");
    ASSERT_TRUE(menu);
    ui::TouchInjector(*window).tap(menu->convertPointToView({menu->bounds().midX(), menu->bounds().midY()}, nullptr));
    auto panel = screen->shownPanel();
    ASSERT_TRUE(panel);
    screen->panelDidSelectItem(*panel, index);
    settle(0.5);
    EXPECT_TRUE(panel->isDismissed());
    EXPECT_FALSE(screen->shownPanel());
  }
  void tapTile(int index) {
    // Maps a flat index to row index / columns and column index % columns; with 3 columns, index 4
    // is row 1, column 1.
    const int columns = BookListViewController::columnsForDevice();
    ui::TouchInjector(*window).tap(centreOf(index / columns, index % columns));
    settle(0.3);
  }
  Titles selectedTitles() { return titlesOf(screen->contents().shownSelection()); }
  bool tileShakes(int index) {
    // A tile shakes when its layer carries the animation under kShakeKey; a missing tile counts as
    // not shaking.
    const int columns = BookListViewController::columnsForDevice();
    auto cell = tile(index / columns, index % columns);
    return cell && cell->layer().animationForKey(BookListViewController::kShakeKey);
  }
  void longPressGrid() {
    // Holds the first tile for 0.8 so the long-press recogniser begins, as the long-press tests
    // rely on.
    ui::TouchInjector(*window).press(centreOf(0, 0), 0.8);
    settle(0.3);
  }
  // The chooser's row, as a tap on it would choose it.
  void chooseCategoryRow(int row) {
    // Fails the helper when no chooser is open, that is, when no category panel has been shown.
    auto chooser = screen->bookCatViewController();
    ASSERT_TRUE(chooser);
    chooser->didSelectRowAtIndexPath(*chooser->catTableView(), {0, row});
    settle(0.5);
  }
};

TEST_F(ShelfMenu, TheMenuOpensBelowTheBarOverTheTabsWithItsFourItems) {
  showShelf();
  auto menu = buttonTitled(screen->view(), "菜单");
  ASSERT_TRUE(menu);
  ui::TouchInjector(*window).tap(menu->convertPointToView({menu->bounds().midX(), menu->bounds().midY()}, nullptr));
  auto panel = screen->shownPanel();
  ASSERT_TRUE(panel);
  // The menu is added to the tab bar controller's view, not to the shelf's, so it lies over the
  // tabs.
  EXPECT_EQ(panel->superview(), tabs->view().get());
  EXPECT_EQ(panel->items(), (Titles{"1.隐藏内置小说", "2.恢复内置小说", "3.取消未完下载", "4.进入编辑模式"}));
  // Below the bar; the arrow keeps clear of the panel's rounded corner at the left edge.
  EXPECT_EQ(panel->arrowPoint().y, menu->frame().minY() + 60);
  EXPECT_LE(panel->arrowPoint().x, 30);
  EXPECT_EQ(panel->arrowDirection(), PopoverPanel::ArrowDirection::up);
  EXPECT_GE(panel->panelFrame().minY(), 60);

  // A tap outside closes it without a choice.
  ui::TouchInjector(*window).tap({300, 400});
  settle();
  EXPECT_FALSE(screen->shownPanel());
  EXPECT_TRUE(shelf::deletedBooks().empty());
  EXPECT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "丁", "甲", "乙"}));

  // Called with no sender the menu still opens, and its arrow then sits at y 60.
  screen->appsetting_clicked(nullptr);
  ASSERT_TRUE(screen->shownPanel());
  EXPECT_EQ(screen->shownPanel()->arrowPoint().y, 60);
}

TEST_F(ShelfMenu, MenuItemsByCategoryShownAndDownloadsPending) {
  // One row per menu item and starting state; an empty tip means no tip is expected.
  struct Case {
    int item;
    std::string category;  // empty: none stored
    bool pending;
    Titles hiddenAfter;
    std::string tip;
    Titles shelfAfter;
  };
  // A pending fetch stays pending until the menu cancels it: its answer is held back.
  LoopbackServer server;
  // Every case starts with 旧 already hidden. Item 0 adds the built-in books the shelf shows: 甲 and
  // 乙, or only 甲 under 武侠, whose list holds 甲 and 丙. Item 1 empties the list, 旧 included. Items 2
  // and 3 leave it as it is.
  const Case cases[] = {
      {0, "", false, {"旧", "甲", "乙"}, "内置书籍已隐藏.", {"丙", "丁"}},
      {0, "武侠", false, {"旧", "甲"}, "内置书籍已隐藏.", {"丙"}},  // only the built-in books the category shows
      {1, "", false, {}, "内置书籍已恢复.", {"丙", "丁", "甲", "乙"}},
      {2, "", true, {"旧"}, "未完下载已取消.", {"丙", "丁", "甲", "乙"}},
      {2, "", false, {"旧"}, "", {"丙", "丁", "甲", "乙"}},
      {3, "全部", false, {"旧"}, "", {"丙", "丁", "甲", "乙"}},
  };
  // Each pass rewrites the books, the 武侠 list, the hidden list, the stored category and the
  // downloading queue before showing the screen again.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " in '" << c.category << "' pending " << c.pending);
    writeShelf();
    ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"甲", "丙"}));
    UserDefaults::standard().set(shelf::kDeletedBooksKey, foundation::Array{"旧"});
    if (c.category.empty()) UserDefaults::standard().remove(shelf::kCurrentCategoryKey);
    else UserDefaults::standard().set(shelf::kCurrentCategoryKey, c.category);
    // A downloading entry that never completes; item 2 must clear it whether or not a fetch is
    // pending.
    catalogue::storeDownloadingQueue({{"http://127.0.0.1:9/stale.zip", "旧下载"}});
    show();
    // A badge on the fifth tab, which item 2 is expected to clear.
    tabs->viewControllers()[4]->tabBarItem().setBadgeValue("3");
    if (c.pending) catalogue::DownloadQueue::shared().download(server.url("/gate?id=new.zip"), "新书", {});
    ASSERT_EQ(catalogue::DownloadQueue::shared().pendingCount(), c.pending ? 1 : 0);
    // Kept to compare the first book's identity afterwards: with item 2 it stays the same object,
    // and with items 0, 1 and 3 it is a new one.
    const auto before = screen->allBooks();

    chooseMenuItem(c.item);

    EXPECT_EQ(shelf::deletedBooks(), c.hiddenAfter);
    EXPECT_EQ(lastTip(), c.tip);
    if (c.item == 2) {
      EXPECT_TRUE(catalogue::downloadingQueue().empty()) << "the store is cleared with or without pending fetches";
      EXPECT_EQ(tabs->viewControllers()[4]->tabBarItem().badgeValue(), std::nullopt);
      EXPECT_EQ(catalogue::DownloadQueue::shared().pendingCount(), 0);
    }
    EXPECT_EQ(titlesOf(screen->allBooks()), c.shelfAfter);
    EXPECT_EQ(screen->allBooks().front() == before.front(), c.item == 2) << "the list is rebuilt but by item 3.取消";
    EXPECT_EQ(screen->isEditingMode(), c.item == 3);
    // Lets this case's tip and animations run out before the next case writes its files.
    settle(1);
  }
}

TEST_F(ShelfMenu, EditingFromTheMenuShakesTheTilesButKeepsTheBarButtons) {
  showShelf();
  chooseMenuItem(3);
  EXPECT_TRUE(screen->isEditingMode());
  EXPECT_EQ(leftTitle(), "编辑");
  EXPECT_TRUE(rightButton("搜索"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(tileShakes(i)) << i;
  // Editing entered from the menu shows the editing-mode button fully opaque with a black title.
  EXPECT_EQ(screen->editingModeButton()->alpha(), 1.0);
  EXPECT_EQ(screen->editingModeButton()->titleColor(ui::ControlStates::normal), graphics::Color::black());

  // The editing-mode button lies over no tile: a tap on a tile chooses it.
  tapTile(1);
  EXPECT_EQ(selectedTitles(), Titles{"丁"});
  auto chosen = tile(0, 1);
  EXPECT_EQ(chosen->thumbnail()->alpha(), 1.0);
  // The chosen tile's thumbnail stays opaque while unchosen ones fade to 0.4.
  EXPECT_EQ(tile(0, 0)->thumbnail()->alpha(), 0.4);

  // The left button then leaves editing mode.
  std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().leftView())
      ->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  EXPECT_FALSE(screen->isEditingMode());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(tileShakes(i)) << i;
}

TEST_F(ShelfMenu, EditingStatesAndTheChoiceThatEndsWithThem) {
  // Each event is applied to a shelf in editing mode with 丙 and 甲 chosen; listRebuilt compares the
  // first book's identity before and after.
  struct Case {
    std::string event;
    std::function<void()> act;
    bool editingAfter;
    std::string leftAfter;
    bool listRebuilt;
    bool editingModeButtonShown = true;
  };
  // The edit button, a long press, being shown again and exitEditingMode all leave editing; only
  // the first and third put 编辑 back on the left. Only exitEditingMode hides the editing-mode
  // button. The three menu rows and the restore stay in editing with 完成.
  const Case cases[] = {
      {"edit button", [this] { screen->edit_clicked(nullptr); }, false, "编辑", true},
      {"long press", [this] { longPressGrid(); }, false, "完成", false},
      {"shown again", [this] { screen->viewWillAppear(false); }, false, "编辑", true},
      {"exitEditingMode", [this] { screen->exitEditingMode(nullptr); }, false, "完成", false, false},
      {"menu: hide", [this] { chooseMenuItem(0); }, true, "完成", true},
      {"menu: restore", [this] { chooseMenuItem(1); }, true, "完成", true},
      {"menu: editing", [this] { chooseMenuItem(3); }, true, "完成", true},
      {"restore built-in books",
       [this] {
         screen->resetBuildInBooks(nullptr);
         EXPECT_EQ(lastTip(), "内置书籍已恢复.");
       },
       true, "完成", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    // Cleared because the hide case would otherwise leave 甲 and 乙 hidden, and showShelf's
    // four-book check would fail.
    UserDefaults::standard().remove(shelf::kDeletedBooksKey);
    showShelf();
    screen->edit_clicked(nullptr);
    ASSERT_TRUE(screen->isEditingMode());
    ASSERT_EQ(leftTitle(), "完成");
    ASSERT_TRUE(rightButton("移动到") && rightButton("删除"));
    // Tiles 0 and 2 are 丙 and 甲 in the shelf order.
    tapTile(0);
    tapTile(2);
    ASSERT_EQ(selectedTitles(), (Titles{"丙", "甲"}));
    const auto before = screen->allBooks();

    c.act();

    EXPECT_EQ(screen->isEditingMode(), c.editingAfter);
    EXPECT_EQ(leftTitle(), c.leftAfter);
    // Every tile left on the shelf must match the editing state, whichever books remain.
    for (int i = 0; i < static_cast<int>(screen->allBooks().size()); ++i) {
      EXPECT_EQ(tileShakes(i), c.editingAfter) << "tile " << i;
    }
    EXPECT_EQ(screen->allBooks().front() != before.front(), c.listRebuilt);
    EXPECT_EQ(screen->editingModeButton()->alpha(), c.editingModeButtonShown ? 1.0 : 0.0);
    // Nothing stays chosen that the user cannot see chosen.
    EXPECT_TRUE(screen->contents().selectedBooks().empty());
    // A delete now finds nothing to delete: the downloaded book 丙 keeps its files.
    if (!screen->isEditingMode()) screen->edit_clicked(nullptr);
    // Editing is re-entered first so that the delete runs in the state where it would normally
    // act.
    screen->deleteBooks(nullptr);
    EXPECT_EQ(lastTip(), "请点击选择要删除的书...");
    EXPECT_FALSE(screen->deleteAlert());
    EXPECT_TRUE(fs::exists(downloadedFolder("丙")));
  }
}

TEST_F(ShelfMenu, TheEditingModeButtonHiddenByExitEditingModeIsShownByTheEditButtonAndTheMenu) {
  struct Case {
    std::string way;
    std::function<void()> act;
    bool editingAfter;
  };
  const Case cases[] = {
      {"edit button", [this] { screen->edit_clicked(nullptr); }, true},
      {"menu: editing", [this] { chooseMenuItem(3); }, true},
      {"edit button leaving an editing begun by a long press",
       [this] {
         longPressGrid();
         ASSERT_TRUE(screen->isEditingMode());
         ASSERT_EQ(screen->editingModeButton()->alpha(), 0.0) << "a long press leaves the button alone";
         screen->edit_clicked(nullptr);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    showShelf();
    // Each case begins with the editing-mode button hidden at alpha 0.
    screen->exitEditingMode(nullptr);
    ASSERT_EQ(screen->editingModeButton()->alpha(), 0.0);

    c.act();

    EXPECT_EQ(screen->isEditingMode(), c.editingAfter);
    // Every way tested brings the button back, opaque with a black title, including the edit tap
    // that ends an editing begun by a long press.
    EXPECT_EQ(screen->editingModeButton()->alpha(), 1.0);
    EXPECT_EQ(screen->editingModeButton()->titleColor(ui::ControlStates::normal), graphics::Color::black());
  }
}

TEST_F(ShelfMenu, ALongPressActsOncePerPressAndOnlyWhenItBegins) {
  showShelf();
  ui::TouchInjector finger(*window);
  // Finger down without lifting; settle(0.8) lets the long press begin while the finger is still
  // down.
  finger.down(centreOf(0, 0));
  settle(0.8);
  EXPECT_TRUE(screen->isEditingMode()) << "while the finger is still down";
  // Lifting the finger must not act a second time, so editing stays on.
  finger.up(centreOf(0, 0));
  settle(0.3);
  EXPECT_TRUE(screen->isEditingMode());
  EXPECT_EQ(leftTitle(), "编辑") << "the left button is not rebuilt";
  EXPECT_TRUE(rightButton("移动到"));
  EXPECT_TRUE(tileShakes(0));
  ui::TouchInjector(*window).tap(centreOf(0, 0));  // a short tap is no long press
  settle();
  EXPECT_TRUE(screen->isEditingMode());
  // A second complete long press turns editing off and brings back the normal right button.
  longPressGrid();
  EXPECT_FALSE(screen->isEditingMode());
  EXPECT_TRUE(rightButton("搜索"));
}

TEST_F(ShelfMenu, MovingIntoAUserCategoryFilesTheBooksAndShowsThatCategory) {
  showShelf();
  ASSERT_TRUE(shelf::writeAllCategories({"武侠"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"乙"}));
  screen->edit_clicked(nullptr);
  // With nothing chosen, 移动到 only shows a tip and does not start a move.
  rightButton("移动到")->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  EXPECT_EQ(lastTip(), "请点击选择要移动的书...");
  EXPECT_FALSE(screen->isMovingBooks());
  settle(2.5);  // the tip goes
  // Tiles 1 and 3 are 丁 and 乙.
  tapTile(1);
  tapTile(3);
  rightButton("移动到")->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  EXPECT_TRUE(screen->isMovingBooks());
  ASSERT_TRUE(screen->shownPanel());
  EXPECT_EQ(screen->shownPanel()->superview(), screen->view().get());
  EXPECT_EQ(screen->shownPanel()->arrowPoint(), (graphics::Point{160, 1}));
  EXPECT_EQ(screen->shownPanel()->content(), screen->bookCatViewController()->view());

  // Row 3 is the first user category; as later steps use them, row 2 is 未分类 and row 1 shows every
  // book.
  chooseCategoryRow(3);  // 武侠
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), (Titles{"乙", "丁", "乙"})) << "a title listed is listed again";
  EXPECT_EQ(currentCategory(), "武侠");
  EXPECT_EQ(categoryTitle(), "武侠");
  // The shelf shows 武侠's books in shelf order, each once: the list 乙, 丁, 乙 is shown as 丁, 乙.
  EXPECT_EQ(titlesOf(screen->allBooks()), (Titles{"丁", "乙"}));
  EXPECT_TRUE(screen->isEditingMode()) << "the move ends in the target, still editing";
  EXPECT_FALSE(screen->isMovingBooks());
  EXPECT_TRUE(screen->contents().selectedBooks().empty());
  EXPECT_FALSE(screen->shownPanel());
  EXPECT_FALSE(screen->bookCatViewController()) << "the chooser goes with its panel";

  // Out of it into 未分类: every occurrence of the title leaves its file.
  tapTile(1);
  screen->moveBooks(nullptr);
  chooseCategoryRow(2);
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), (Titles{"丁"}));
  EXPECT_EQ(currentCategory(), "未分类");
  // 未分类 shows the books that are in no category list: 丙 and 甲, and now 乙, which has left 武侠.
  EXPECT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "甲", "乙"}));
}

TEST_F(ShelfMenu, TheCategoryPanelAndTheActionViewTakeTheirPlacesOnEachDevice) {
  const struct {
    const char* device;
    graphics::Rect screen;
    graphics::Point arrow;
  } cases[] = {{"phone", {0, 0, 320, 480}, {160, 1}},
               {"phone568", {0, 0, 320, 568}, {160, 1}},
               {"tablet", {0, 0, 768, 1024}, {384, 1}},
               // A screen taller than the interface file's: the action view still lies along the bottom.
               {"phone", {0, 0, 320, 600}, {160, 1}}};
  writeShelf();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device << " " << c.screen.size.height);
    testsupport::ScopedDevice device(c.device);
    show(c.screen);
    // The title button's action opens the category panel; its arrow sits at half the screen width,
    // 160 on phones and 384 on the tablet.
    screen->editcat_Clicked(nullptr);
    ASSERT_TRUE(screen->shownPanel());
    EXPECT_EQ(screen->shownPanel()->arrowPoint(), c.arrow);
    screen->showOrHideActionView(nullptr);
    const graphics::Size size = screen->view()->bounds().size;
    // The action view spans the full width in a 44-high strip at the bottom; for example, 320 by
    // 600 puts it at y 556.
    EXPECT_EQ(screen->actionView()->frame(), (graphics::Rect{0, size.height - 44, size.width, 44}));
  }
}

TEST_F(ShelfMenu, AMoveIntoACategoryThatCannotTakeItIsRefusedAndTheShelfStays) {
  showShelf();
  ASSERT_TRUE(shelf::writeAllCategories({"坏"}));
  // The category file holds truncated XML, so the move into 坏 is refused.
  writeFile(world.home() / "Documents" / "cat_坏.plist", "<plist");
  screen->edit_clicked(nullptr);
  tapTile(1);
  screen->moveBooks(nullptr);
  chooseCategoryRow(3);
  EXPECT_EQ(lastTip(), BookListViewController::kMoveRefusedTip);
  // The broken file is left byte for byte as it was.
  EXPECT_EQ(*foundation::readFile(world.home() / "Documents" / "cat_坏.plist"), "<plist");
  // The stored category stays unset, so the shelf still shows all four books.
  EXPECT_EQ(currentCategory(), std::nullopt);
  EXPECT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "丁", "甲", "乙"}));
  EXPECT_EQ(selectedTitles(), Titles{"丁"}) << "the choice stays for another try";
  EXPECT_FALSE(screen->isMovingBooks());
}

TEST_F(ShelfMenu, AMoveWhoseSourceCannotBeRewrittenStillEndsInTheTargetAndSaysSo) {
  showShelf();
  ASSERT_TRUE(shelf::writeAllCategories({"言情", "武侠"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("言情", {"丙", "丁"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {}));
  // Switches to 言情 first, so the move has a source category other than its target.
  screen->editcat_Clicked(nullptr);
  chooseCategoryRow(3);  // 言情
  ASSERT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "丁"}));
  screen->edit_clicked(nullptr);
  tapTile(0);
  screen->moveBooks(nullptr);
  ASSERT_TRUE(screen->shownPanel());
  ASSERT_TRUE(UserDefaults::standard().flush());  // no write of the store comes between
  foundation::testing::failAtomicWriteBeforeRenameAfter(1);  // the target is written, the source not
  chooseCategoryRow(4);  // 武侠
  foundation::testing::failAtomicWriteBeforeRenameAfter(-1);
  EXPECT_EQ(lastTip(), BookListViewController::kMoveNotTakenOutTip);
  // The target gains 丙, while the source, which could not be rewritten, still lists both 丙 and 丁.
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), Titles{"丙"});
  EXPECT_EQ(shelf::readCategoryTitles("言情"), (Titles{"丙", "丁"}));
  EXPECT_EQ(currentCategory(), "武侠");
  EXPECT_EQ(categoryTitle(), "武侠");
  // The shelf follows the target even though the source still lists the book.
  EXPECT_EQ(titlesOf(screen->allBooks()), Titles{"丙"});
  EXPECT_TRUE(screen->contents().selectedBooks().empty());
  EXPECT_FALSE(screen->isMovingBooks());
}

TEST_F(ShelfMenu, AChoiceEmptiedWhileTheCategoryPanelIsOpenStillSwitchesTheCategory) {
  showShelf();
  ASSERT_TRUE(shelf::writeAllCategories({"武侠"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"甲"}));
  screen->edit_clicked(nullptr);
  tapTile(1);
  screen->moveBooks(nullptr);
  ASSERT_TRUE(screen->shownPanel());
  // The shelf is shown again (another tab and back): editing ends and the choice with it.
  tabs->setSelectedIndex(1);
  settle();
  tabs->setSelectedIndex(0);
  settle();
  ASSERT_TRUE(screen->contents().shownSelection().empty());
  ASSERT_TRUE(screen->bookCatViewController());
  // The choice is empty now, yet the row still switches to 武侠 and nothing is filed.
  chooseCategoryRow(3);
  EXPECT_EQ(currentCategory(), "武侠");
  EXPECT_EQ(titlesOf(screen->allBooks()), Titles{"甲"});
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), Titles{"甲"}) << "nothing was moved";
  EXPECT_FALSE(screen->isMovingBooks());
}

TEST_F(ShelfMenu, AMoveLeftPendingByADismissedPanelIsCarriedOutByTheTitleButton) {
  showShelf();
  ASSERT_TRUE(shelf::writeAllCategories({"武侠"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {}));
  screen->edit_clicked(nullptr);
  tapTile(1);
  screen->moveBooks(nullptr);
  ui::TouchInjector(*window).tap({300, 400});  // on the shelf, outside the panel
  settle();
  EXPECT_FALSE(screen->shownPanel());
  // A tap outside closes the panel but keeps the move pending.
  EXPECT_TRUE(screen->isMovingBooks());
  // Tile 2, 甲, joins 丁 in the choice, and the chooser opened by the title button then files both.
  tapTile(2);
  screen->editcat_Clicked(nullptr);
  chooseCategoryRow(3);
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), (Titles{"丁", "甲"}));
  EXPECT_EQ(currentCategory(), "武侠");
}

TEST_F(ShelfMenu, TheTitleButtonSwitchesTheCategoryWithoutMovingAnything) {
  showShelf();
  ASSERT_TRUE(shelf::writeAllCategories({"武侠"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"甲"}));
  auto title = buttonTitled(screen->navigationItem().titleView(), "全部");
  ASSERT_TRUE(title);
  // The title button reads 全部 while no category is stored.
  title->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  ASSERT_TRUE(screen->shownPanel());
  chooseCategoryRow(3);
  EXPECT_EQ(titlesOf(screen->allBooks()), Titles{"甲"});
  EXPECT_EQ(categoryTitle(), "武侠");
  EXPECT_EQ(shelf::readCategoryTitles("武侠"), Titles{"甲"});
  // On disk at once, not only when the application goes to the background: a launch after a crash shows it too.
  EXPECT_TRUE(world.runUntil([] {
    // A separate UserDefaults over the same file reads what has been written to disk rather than
    // the shared in-memory store.
    const UserDefaults onDisk(UserDefaults::standard().file());
    return onDisk.getString(shelf::kCurrentCategoryKey) == "武侠";
  }));
  screen->editcat_Clicked(nullptr);
  // Row 1 shows every book again.
  chooseCategoryRow(1);
  EXPECT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "丁", "甲", "乙"}));
}

TEST_F(ShelfMenu, TheTitleButtonTappedWhileTheCategoryPanelShowsPutsOnePanelInItsPlace) {
  showShelf();
  ASSERT_TRUE(shelf::writeAllCategories({"武侠"}));
  ASSERT_TRUE(shelf::writeCategoryTitles("武侠", {"甲"}));
  auto title = buttonTitled(screen->navigationItem().titleView(), "全部");
  ASSERT_TRUE(title);
  tapButton(title);
  auto first = screen->shownPanel();
  ASSERT_TRUE(first);
  // The panel covers the shelf's view only: the title button in the bar above it can still be tapped.
  tapButton(title);
  settle();
  EXPECT_TRUE(first->isDismissed());
  EXPECT_FALSE(first->superview());
  ASSERT_TRUE(screen->shownPanel());
  // The second tap replaces the first panel with a new one instead of closing it.
  EXPECT_NE(screen->shownPanel(), first);
  EXPECT_EQ(panelsOnTheShelf(), 1u);

  chooseCategoryRow(3);
  EXPECT_EQ(categoryTitle(), "武侠");
  EXPECT_EQ(titlesOf(screen->allBooks()), Titles{"甲"});
  EXPECT_FALSE(screen->shownPanel());
  EXPECT_EQ(panelsOnTheShelf(), 0u);
}

TEST_F(ShelfMenu, RestoringTheBuiltInBooksBringsBackWhatTheMenuHid) {
  showShelf();
  chooseMenuItem(0);
  ASSERT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "丁"}));
  screen->resetBuildInBooks(nullptr);
  EXPECT_EQ(lastTip(), "内置书籍已恢复.");
  EXPECT_TRUE(shelf::deletedBooks().empty());
  EXPECT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "丁", "甲", "乙"}));
}

TEST_F(ShelfMenu, DeletingAsksWithTheCountThenRemovesFilesOrHides) {
  showShelf();
  // Two queue entries share the title 丁, and the delete must drop only one of them, so three
  // entries become two.
  catalogue::storeDownloadedQueue({{"http://x/c.zip", "丙"}, {"http://x/d.zip", "丁"}, {"http://y/d.zip", "丁"}});
  screen->edit_clicked(nullptr);
  // Tiles 1 to 3 are 丁, 甲 and 乙: one downloaded book and two built-in ones.
  tapTile(1);
  tapTile(2);
  tapTile(3);
  screen->deleteBooks(nullptr);
  auto alert = screen->deleteAlert();
  ASSERT_TRUE(alert && alert->isVisible());
  EXPECT_EQ(alert->title(), "提示:");
  EXPECT_EQ(alert->message(), "你确定要删除3部书吗?");
  alert->dismissWithClickedButtonIndex(0, false);  // "No"
  settle();
  EXPECT_TRUE(fs::exists(downloadedFolder("丁")));
  EXPECT_EQ(selectedTitles(), (Titles{"丁", "甲", "乙"}));

  screen->deleteBooks(nullptr);
  screen->deleteAlert()->dismissWithClickedButtonIndex(1, false);  // "Yes"
  settle();
  // The downloaded 丁 loses its folder, while the built-in 甲 and 乙 are only added to the hidden
  // list.
  EXPECT_FALSE(fs::exists(downloadedFolder("丁")));
  EXPECT_EQ(catalogue::downloadedQueue().size(), 2u) << "one entry of 丁 goes";
  EXPECT_EQ(shelf::deletedBooks(), (Titles{"甲", "乙"}));
  EXPECT_EQ(titlesOf(screen->allBooks()), Titles{"丙"});
  // Deleting keeps editing mode on but empties the choice.
  EXPECT_TRUE(screen->isEditingMode());
  EXPECT_TRUE(screen->contents().selectedBooks().empty());
}

TEST_F(ShelfMenu, ABookWhoseFilesCannotBeRemovedStaysWithItsQueueEntry) {
  showShelf();
  screen->edit_clicked(nullptr);
  tapTile(0);
  screen->deleteBooks(nullptr);
  // Removal of 丙's folder is made to leave the folder in place, so the book and its queue entry
  // must stay.
  foundation::testing::keepOnRemoval(catalogue::bookFolder("丙"));
  screen->deleteAlert()->dismissWithClickedButtonIndex(1, false);
  settle();
  foundation::testing::keepOnRemoval(std::nullopt);
  EXPECT_EQ(lastTip(), "1部书的文件无法删除,仍留在书架上.");
  // Both queue entries written by writeShelf remain.
  EXPECT_EQ(catalogue::downloadedQueue().size(), 2u);
  EXPECT_EQ(titlesOf(screen->allBooks()), (Titles{"丙", "丁", "甲", "乙"}));
}

TEST_F(ShelfMenu, PanelsAndTheirDelayedDismissalNeverReachAShelfThatIsGone) {
  showShelf();
  screen->appsetting_clicked(nullptr);
  auto menu = screen->shownPanel();
  // Row 3 and then the out-of-range rows 7 and -1 are all sent to the same panel.
  screen->panelDidSelectItem(*menu, 3);
  screen->panelDidSelectItem(*menu, 7);  // a row the menu does not have
  screen->panelDidSelectItem(*menu, -1);
  std::weak_ptr<BookListViewController> weak = screen;
  // The shelf goes while its menu is still on the screen.
  tabs->setViewControllers({std::make_shared<ui::ViewController>()});
  navigation.reset();
  screen.reset();
  settle(1);
  EXPECT_TRUE(weak.expired());
  // The menu still ends up dismissed when its delayed dismissal runs after the shelf has gone.
  EXPECT_TRUE(menu->isDismissed());

  // A chooser whose shelf is gone tells nobody.
  show();
  screen->editcat_Clicked(nullptr);
  auto chooser = screen->bookCatViewController();
  tabs->setViewControllers({std::make_shared<ui::ViewController>()});
  navigation.reset();
  screen.reset();
  // A row chosen after the shelf has gone stores no category.
  chooser->didSelectRowAtIndexPath(*chooser->catTableView(), {0, 1});
  settle(1);
  EXPECT_EQ(currentCategory(), std::nullopt);
}

TEST_F(ShelfMenu, ABookUnpackedWhileTheShelfShowsComesOntoIt) {
  writeShelf();
  // The archive is written before the shelf is shown, and settle(1) gives it time to be unpacked
  // onto the shelf.
  ASSERT_TRUE(testsupport::writeArchive(catalogue::archivePath("新到"), testsupport::bookFiles("新到")));
  show();
  settle(1);
  // The new book comes first, and the others keep their usual order.
  EXPECT_EQ(titlesOf(screen->allBooks()), (Titles{"新到", "丙", "丁", "甲", "乙"}));
  EXPECT_EQ(tile(0, 0)->label()->text(), "新到");
}

}  // namespace
}  // namespace shelftest

namespace shelftest {
namespace {

// Pictures of the menu, editing mode, the chooser and its alert, and the
// delete question, drawn into the build folder to be looked at.
TEST_F(ShelfMenu, Pictures) {
  copyRealBuiltInBook("檐下燕");
  copyRealBuiltInBook("青石渡");
  for (const char* title : {"山河故人", "夜航船"}) writeSmallBook(downloadedFolder(title));
  ASSERT_TRUE(shelf::writeAllCategories({"武侠", "一个名字很长很长很长很长的分类"}));
  // The bar appearance is reset here and again at the end, so the images set for these pictures do
  // not carry over into other tests.
  ui::BarAppearance::reset();
  ui::TabBar::appearance().setBackgroundImage(graphics::Image::named("tabbar_bg.png"));
  ui::NavigationBar::appearance().setBackgroundImage(graphics::Image::named("navbg06.png"));
  ui::NavigationBar::appearance().setTitleTextAttributes({graphics::Color::white(), std::nullopt});
  show();
  auto picture = [&](const std::string& name) {
    window->layoutIfNeeded();
    window->displayIfNeeded();
    // The PNGs go into the folder named by NOVELSHELF_BINARY_DIR.
    ASSERT_TRUE(window->savePNG(fs::path(NOVELSHELF_BINARY_DIR) / name));
  };

  screen->appsetting_clicked(buttonTitled(screen->view(), "菜单").get());
  settle(0.5);
  picture("shelf-menu.png");
  screen->panelDidSelectItem(*screen->shownPanel(), 3);
  settle(0.5);
  tapTile(0);
  tapTile(2);
  picture("shelf-editing.png");

  // Two edit taps leave editing and re-enter it, which empties the choice made for the previous
  // picture.
  screen->edit_clicked(nullptr);
  screen->edit_clicked(nullptr);
  tapTile(1);
  screen->moveBooks(nullptr);
  settle(0.5);
  picture("shelf-chooser.png");
  screen->bookCatViewController()->add_Clicked();
  screen->bookCatViewController()->lastAlert()->textFieldAtIndex(0)->setText("言情");
  settle(0.5);
  picture("shelf-chooser-alert.png");
  // The alert is dismissed before the tap outside closes the chooser panel.
  screen->bookCatViewController()->lastAlert()->dismissWithClickedButtonIndex(0, false);
  ui::TouchInjector(*window).tap({300, 400});
  settle(0.5);

  // Tile 3 is chosen on its own for the delete question.
  tapTile(3);
  screen->deleteBooks(nullptr);
  settle(0.5);
  picture("shelf-delete-alert.png");
  ui::BarAppearance::reset();
}

}  // namespace
}  // namespace shelftest
