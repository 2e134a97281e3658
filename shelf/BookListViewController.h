#pragma once
#include <memory>
#include <string>
#include <vector>

#include "components/TileGridView.h"
#include "platform/ui/ViewController.h"
#include "reader/EpubContent.h"
#include "shelf/Book.h"
#include "shelf/ShelfContents.h"

namespace ui {
class Button;
}
class TipOverlay;
class ChoiceAlert;

// The shelf: the books of the current category as a grid of tiles over a
// wooden wall. A tap opens a book in the reader; each time the screen is
// shown it rebuilds the list, opens the book a catalogue asked for and
// unpacks what finished downloading.
class BookListViewController : public ui::ViewController, public TileGridDelegate {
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
  // Editing, the menu and the categories panel arrive with the shelf's editing.
  void edit_clicked(ui::View* sender) {}
  void moveBooks(ui::View* sender) {}
  void deleteBooks(ui::View* sender) {}
  void editcat_Clicked(ui::View* sender) {}

  // --- State ---
  const std::shared_ptr<TileGridView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& editingModeButton() const { return editingModeButton_; }
  const std::shared_ptr<ui::View>& actionView() const { return actionView_; }
  shelf::ShelfContents& contents() { return contents_; }
  const BookList& allBooks() { return contents_.allBooks(); }
  bool isEditingMode() const { return isEditingMode_; }
  void setEditingMode(bool editing) { isEditingMode_ = editing; }
  bool isMovingBooks() const { return isMovingBooks_; }
  const std::shared_ptr<TipOverlay>& lastOverlay() const { return lastOverlay_; }

  // Grid sizes by device family.
  static int columnsForDevice();
  static double columnWidthForDevice();
  static double rowHeightForDevice();

  static constexpr const char* kEmptyShelfTip = "书架上是空的,赶快去书城下载吧.";
  static constexpr const char* kShakeKey = "SpringboardShake";
  static constexpr double kTipSeconds = 2.0;

 private:
  std::shared_ptr<Book> bookAt(int row, int column);
  void pushReader(const std::shared_ptr<EpubContent>& content, const std::string& interfaceName);
  void startUnpacking();
  void fitGridToView();

  std::shared_ptr<TileGridView> tableView_;
  std::shared_ptr<ui::Button> editingModeButton_;
  std::shared_ptr<ui::View> actionView_;
  shelf::ShelfContents contents_;
  bool isEditingMode_ = false;
  bool isMovingBooks_ = false;
  bool hasAppeared_ = false;  // since the view loaded
  std::shared_ptr<TipOverlay> lastOverlay_;
};
