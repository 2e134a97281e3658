// The shelf's menu, editing mode, categories panel, moving and deleting.
#include "catalogue/DownloadQueue.h"
#include "components/ChoiceAlert.h"
#include "components/PopoverPanel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TabBarController.h"
#include "shelf/BookCatViewController.h"
#include "shelf/BookListViewController.h"
#include "shelf/DeletedBooks.h"
#include "shelf/ShelfEditing.h"
#include "shelf/ShelfKeys.h"

namespace {

// The index that panelDidSelectItem receives follows this order: 0 hides, 1 restores, 2 cancels
// downloads and 3 enters editing.
const std::vector<std::string> kMenuItems = {"1.隐藏内置小说", "2.恢复内置小说", "3.取消未完下载", "4.进入编辑模式"};
// The platform's dark text colour.
const graphics::Color kDarkTextColor = graphics::Color::black();

}  // namespace

// This works only while the screen is owned by a shared_ptr, because shared_from_this needs that.
std::weak_ptr<BookListViewController> BookListViewController::weakSelf() {
  return std::static_pointer_cast<BookListViewController>(shared_from_this());
}

// The held list is dropped before the reload, so the grid's callbacks see a rebuilt list, with
// nothing chosen, rather than the old one.
void BookListViewController::dropListAndReload() {
  contents_.dropAllBooks();
  if (tableView_) tableView_->reloadData();
}

void BookListViewController::setEditingMode(bool editing) {
  isEditingMode_ = editing;
  // Whatever was chosen belongs to the editing that ends.
  if (!editing) contents_.dropSelectedBooks();
}

// Makes the button opaque; exitEditingMode hides it again by setting its alpha to 0.
void BookListViewController::showEditingModeButton() {
  if (!editingModeButton_) return;
  editingModeButton_->setTitleColor(kDarkTextColor);
  editingModeButton_->setAlpha(1.0);
}

// --- The menu ---

void BookListViewController::appsetting_clicked(ui::View* sender) {
  // The menu opens 10 points right of and 60 below the sender's origin: a sender at (5, 20) gives
  // (15, 80). Without a sender it opens at (10, 60).
  graphics::Point point{10, 60};
  if (sender) point = {sender->frame().origin.x + 10, sender->frame().origin.y + 60};
  auto* tabs = tabBarController();
  // The menu is hosted in the tab bar controller's view when there is one, so it can cover the tab
  // bar too.
  const auto& parent = tabs ? tabs->view() : view();
  showPanel(PopoverPanel::showMenuAtPoint(point, parent, kMenuTitle, kMenuItems, weakSelf()));
}

void BookListViewController::panelDidSelectItem(PopoverPanel& panel, int index) {
  switch (index) {
    case 0:
      // The built-in books of the current list are hidden, then the reload takes them off the
      // grid.
      shelf::hideBuiltInBooks(contents_.allBooks());
      showTips(kHiddenTip);
      dropListAndReload();
      break;
    case 1:
      shelf::restoreDeletedBooks();
      showTips(kRestoredTip);
      dropListAndReload();
      break;
    case 2:
      cancelDownloads();
      break;
    case 3:
      // Entering editing drops no choice, so the flag is set directly; the reload then draws the
      // tiles in editing state.
      isEditingMode_ = true;
      showEditingModeButton();
      dropListAndReload();
      break;
    default:
      break;
  }
  // The panel goes a moment later, so the chosen row can be seen; it may be gone by then.
  std::weak_ptr<PopoverPanel> weakPanel = std::static_pointer_cast<PopoverPanel>(panel.shared_from_this());
  // The panel is held weakly, so a panel that is already gone when the delay ends is left alone.
  foundation::RunLoop::main().runAfter(kMenuDismissDelay, [weakPanel] {
    if (auto shown = weakPanel.lock()) shown->dismissPanel();
  });
}

void BookListViewController::cancelDownloads() {
  auto& downloads = catalogue::DownloadQueue::shared();
  // The count is read before cancelling, because the queue is empty afterwards; it decides whether
  // the tip is shown.
  const int pending = downloads.pendingCount();
  // Every cancelled download takes its error path before the queue is stored empty.
  downloads.cancelAllDownloads();
  // The badge on the tab at index 4 is cleared only when that many tabs exist.
  if (auto* tabs = tabBarController(); tabs && tabs->viewControllers().size() > kSearchTab) {
    tabs->viewControllers()[kSearchTab]->tabBarItem().setBadgeValue(std::nullopt);
  }
  if (pending != 0) showTips(kDownloadsCancelledTip);
}

// Does the same as the menu's restore item, and also empties the choice first.
void BookListViewController::resetBuildInBooks(ui::View*) {
  shelf::restoreDeletedBooks();
  contents_.dropSelectedBooks();
  showTips(kRestoredTip);
  dropListAndReload();
}

// --- Panels ---

void BookListViewController::showPanel(std::shared_ptr<PopoverPanel> panel) {
  // One panel at a time: one still shown goes first.
  if (panel_ && panel_ != panel) panel_->dismissPanel();
  // The screen holds the current panel until panelDidDismiss releases it.
  panel_ = std::move(panel);
}

void BookListViewController::panelDidDismiss(PopoverPanel& panel) {
  // A dismissed panel that is no longer the current one leaves panel_ and bookCat_ as they are.
  if (panel_.get() != &panel) return;
  panel_.reset();
  // The chooser lives as long as its panel shows. A pending move stays pending.
  bookCat_.reset();
}

// --- Editing ---

void BookListViewController::edit_clicked(ui::View*) {
  // Toggles the mode, and leaving it empties the choice; then the bars are rebuilt for the new
  // mode and the list is reloaded.
  setEditingMode(!isEditingMode_);
  showEditingModeButton();
  buildLeftButton();
  buildRightButton();
  buildNaviButton();
  dropListAndReload();
}

void BookListViewController::longPress(ui::GestureRecognizer& recognizer) {
  if (recognizer.state() != ui::GestureState::began) return;
  // Only the right-hand buttons follow the mode here; the left button keeps its title.
  setEditingMode(!isEditingMode_);
  buildRightButton();
  if (tableView_) tableView_->reloadData();
}

void BookListViewController::exitEditingMode(ui::View*) {
  setEditingMode(false);
  if (editingModeButton_) editingModeButton_->setAlpha(0.0);
  if (tableView_) tableView_->reloadData();
}

void BookListViewController::showOrHideActionView(ui::View*) {
  // The frame is derived from the view's bounds, so both the action view and a loaded view are
  // needed.
  if (!actionView_ || !isViewLoaded()) return;
  const graphics::Size size = view()->bounds().size;
  const double height = actionView_->frame().size.height;
  // The view is pinned to the bottom edge at full width and keeps its height: in a 320×480 view, a
  // height of 44 gives (0, 436, 320, 44).
  actionView_->setFrame({0, size.height - height, size.width, height});
}

// --- Categories ---

void BookListViewController::editcat_Clicked(ui::View*) { showCategoryPanel(); }

void BookListViewController::showCategoryPanel() {
  auto chooser = std::make_shared<BookCatViewController>();
  chooser->setDelegate(weakSelf());
  // The panel is anchored 1 point below the top, at x 384 on tablets and x 160 otherwise.
  const graphics::Point point = foundation::Device::isTablet() ? graphics::Point{384.0, 1.0} : graphics::Point{160.0, 1.0};
  auto panel = PopoverPanel::showContentAtPoint(point, view(), chooser->view(), weakSelf());
  showPanel(std::move(panel));
  // The chooser is stored after showPanel, so the reset of bookCat_ on dismissing an earlier panel
  // cannot clear it.
  bookCat_ = std::move(chooser);
}

void BookListViewController::moveBooks(ui::View*) {
  if (contents_.shownSelection().empty()) {
    showTips(kNothingToMoveTip);
    return;
  }
  // The flag tells selectBookCatDone that the chosen category is the target of a move, not a
  // category to switch to.
  isMovingBooks_ = true;
  showCategoryPanel();
}

void BookListViewController::selectBookCatDone(const std::string& name) {
  if (panel_) panel_->dismissPanel();
  if (isMovingBooks_) {
    isMovingBooks_ = false;
    // A refused move returns before the choice is dropped and the category switched, so the user
    // can try again.
    if (!moveSelection(name)) return;
  }
  // After a move, or a plain choice, the shelf switches to the named category and rebuilds both
  // the list and the title.
  contents_.dropSelectedBooks();
  auto& store = foundation::UserDefaults::standard();
  store.set(shelf::kCurrentCategoryKey, foundation::Value(name));
  store.synchronize();
  dropListAndReload();
  buildNaviButton();
}

bool BookListViewController::moveSelection(const std::string& target) {
  const BookList selection = contents_.shownSelection();
  // With nothing chosen there is nothing to move, and the switch to the category goes ahead.
  if (selection.empty()) return true;
  // The books are moved out of the category currently stored, or out of the all-books category
  // when none is stored.
  const auto source = foundation::UserDefaults::standard().getString(shelf::kCurrentCategoryKey).value_or(shelf::kAllCategory);
  switch (shelf::moveBooksToCategory(selection, source, target)) {
    case shelf::MoveOutcome::moved:
      return true;
    // The books are now in both categories; true lets the shelf switch to the target anyway.
    case shelf::MoveOutcome::sourceWriteFailed:
      showTips(kMoveNotTakenOutTip);
      return true;
    case shelf::MoveOutcome::targetUnreadable:
    case shelf::MoveOutcome::targetWriteFailed:
      // The shelf stays as it is, with the choice, for another try.
      showTips(kMoveRefusedTip);
      return false;
  }
  return false;
}

// --- Deleting ---

void BookListViewController::deleteBooks(ui::View*) {
  // Only the books the user sees chosen are counted and deleted.
  const auto count = contents_.shownSelection().size();
  if (count == 0) {
    showTips(kNothingToDeleteTip);
    return;
  }
  auto weak = weakSelf();
  // The alert is kept in deleteAlert_, and its "Yes" action holds the screen only weakly.
  deleteAlert_ = ChoiceAlert::show("提示:", foundation::format("你确定要删除%d部书吗?", count), {"No", nullptr},
                                   {{"Yes", [weak] {
                                      if (auto screen = weak.lock()) screen->deleteSelection();
                                    }}});
}

void BookListViewController::deleteSelection() {
  // deleteBooks returns the books whose files stayed on disk; with 2 of them, the tip reads with
  // the number 2.
  const auto kept = shelf::deleteBooks(contents_.shownSelection());
  if (!kept.empty()) showTips(foundation::format(kFilesKeptTip, static_cast<int>(kept.size())));
  // Editing mode stays on; the rebuilt list starts with nothing chosen.
  dropListAndReload();
}
