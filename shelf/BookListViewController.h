#pragma once
#include <memory>
#include <string>
#include <vector>

#include "components/PopoverPanel.h"
#include "components/TileGridView.h"
#include "platform/ui/ViewController.h"
#include "reader/EpubContent.h"
#include "shelf/Book.h"
#include "shelf/BookCatViewController.h"
#include "shelf/ShelfContents.h"

namespace ui {
class Button;
class GestureRecognizer;
class LongPressGestureRecognizer;
}  // namespace ui
class ChoiceAlert;
class TipOverlay;
class ChoiceAlert;

// The shelf: the books of the current category as a grid of tiles over a
// wooden wall. A tap opens a book in the reader; each time the screen is
// shown it rebuilds the list, opens the book a catalogue asked for and
// unpacks what finished downloading.
//
// Its menu hides and restores the built-in books, cancels the unfinished
// downloads and enters editing mode, in which tiles shake and a tap chooses
// books to move into a category or to delete. Editing acts only on the books
// the user sees chosen: the choice is emptied whenever editing ends or the
// list is rebuilt.
class BookListViewController : public ui::ViewController,
                               public TileGridDelegate,
                               public PopoverPanelDelegate,
                               public BookCatDelegate {
 public:
  explicit BookListViewController(std::string nibName = "BookListViewController");
  ~BookListViewController() override;

  // --- Life cycle ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidUnload() override;

  // --- The grid ---
  int tileCount(TileGridView& grid) override;
  int columnCount(TileGridView& grid) override;
  double columnWidth(TileGridView& grid, int column) override;
  double rowHeight(TileGridView& grid, int row) override;
  std::shared_ptr<TileGridCell> tileAt(TileGridView& grid, int row, int column) override;
  void didSelectTile(TileGridView& grid, int row, int column, graphics::Point point) override;

  // --- Bars ---
  void buildLeftButton();
  void buildRightButton();
  void buildNaviButton();

  // --- Actions ---
  void showTips(const std::string& text);
  void showLoading();
  void search(ui::View* sender);
  // Offers to open the book read last, when the shelf's list holds it: one
  // alert for each entry of that title. No screen sends it.
  std::vector<std::shared_ptr<ChoiceAlert>> continueReading();
  void gotoReadViewWithBook(const std::shared_ptr<Book>& book);
  // The download list, presented over the tab bar in a navigation bar of its own.
  void showDownloads(ui::View* sender);

  // --- The menu (BookListViewControllerEditing.cpp) ---
  void appsetting_clicked(ui::View* sender);
  void panelDidSelectItem(PopoverPanel& panel, int index) override;
  void panelDidDismiss(PopoverPanel& panel) override;
  void resetBuildInBooks(ui::View* sender);

  // --- Editing ---
  void edit_clicked(ui::View* sender);
  // Acts when the press begins only.
  void longPress(ui::GestureRecognizer& recognizer);
  void exitEditingMode(ui::View* sender);
  void showOrHideActionView(ui::View* sender);
  void moveBooks(ui::View* sender);
  void deleteBooks(ui::View* sender);

  // --- Categories ---
  void editcat_Clicked(ui::View* sender);
  void selectBookCatDone(const std::string& name) override;

  // --- State ---
  const std::shared_ptr<TileGridView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& editingModeButton() const { return editingModeButton_; }
  const std::shared_ptr<ui::View>& actionView() const { return actionView_; }
  shelf::ShelfContents& contents() { return contents_; }
  const BookList& allBooks() { return contents_.allBooks(); }
  bool isEditingMode() const { return isEditingMode_; }
  // Leaving editing mode empties the choice.
  void setEditingMode(bool editing);
  bool isMovingBooks() const { return isMovingBooks_; }
  const std::shared_ptr<TipOverlay>& lastOverlay() const { return lastOverlay_; }
  // The menu or the categories panel while it shows, and the chooser in it.
  const std::shared_ptr<PopoverPanel>& shownPanel() const { return panel_; }
  const std::shared_ptr<BookCatViewController>& bookCatViewController() const { return bookCat_; }
  const std::shared_ptr<ui::LongPressGestureRecognizer>& longPressRecognizer() const { return longPress_; }
  const std::shared_ptr<ChoiceAlert>& deleteAlert() const { return deleteAlert_; }

  // Grid sizes by device family.
  static int columnsForDevice();
  static double columnWidthForDevice();
  static double rowHeightForDevice();

  static constexpr const char* kEmptyShelfTip = "书架上是空的,赶快去书城下载吧.";
  static constexpr const char* kShakeKey = "SpringboardShake";
  static constexpr double kTipSeconds = 2.0;
  static constexpr const char* kMenuTitle = "请选择操作：";
  static constexpr double kMenuDismissDelay = 0.1;
  static constexpr std::size_t kSearchTab = 4;
  static constexpr const char* kHiddenTip = "内置书籍已隐藏.";
  static constexpr const char* kRestoredTip = "内置书籍已恢复.";
  static constexpr const char* kDownloadsCancelledTip = "未完下载已取消.";
  static constexpr const char* kNothingToMoveTip = "请点击选择要移动的书...";
  static constexpr const char* kNothingToDeleteTip = "请点击选择要删除的书...";
  static constexpr const char* kMoveRefusedTip = "无法读写该分类的文件,书没有移动.";
  static constexpr const char* kMoveNotTakenOutTip = "书已移入新分类,但未能从原分类中移出.";
  static constexpr const char* kFilesKeptTip = "%d部书的文件无法删除,仍留在书架上.";

 private:
  std::shared_ptr<Book> bookAt(int row, int column);
  void pushReader(const std::shared_ptr<EpubContent>& content, const std::string& interfaceName);
  void startUnpacking();
  void fitGridToView();
  void attachLongPress();
  std::weak_ptr<BookListViewController> weakSelf();
  void dropListAndReload();
  void showEditingModeButton();
  void cancelDownloads();
  void showPanel(std::shared_ptr<PopoverPanel> panel);
  void showCategoryPanel();
  // False when the move was refused and the shelf stays as it is.
  bool moveSelection(const std::string& target);
  void deleteSelection();

  std::shared_ptr<TileGridView> tableView_;
  std::shared_ptr<ui::Button> editingModeButton_;
  std::shared_ptr<ui::View> actionView_;
  shelf::ShelfContents contents_;
  bool isEditingMode_ = false;
  bool isMovingBooks_ = false;
  bool hasAppeared_ = false;  // since the view loaded
  std::shared_ptr<TipOverlay> lastOverlay_;
  std::shared_ptr<PopoverPanel> panel_;
  std::shared_ptr<BookCatViewController> bookCat_;
  std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
  std::shared_ptr<ChoiceAlert> deleteAlert_;
};
