#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;
class Button;
class SwipeGestureRecognizer;

// A row of a table: its section and its place in the section.
struct IndexPath {
  int section = 0;
  int row = 0;
  friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

enum class TableViewCellEditingStyle { none, deleteRow };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  // One section unless told otherwise.
  virtual int numberOfSectionsInTableView(TableView& tableView) { return 1; }
  virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
  // The cell for a row coming into view: one from dequeueReusableCell, or a new one.
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) = 0;
  // Whether a leftward swipe on the row offers to delete it; none do by default.
  virtual bool canEditRowAtIndexPath(TableView& tableView, IndexPath indexPath) { return false; }
  // The user confirmed an edit of the row (its delete button was tapped).
  virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, IndexPath indexPath) {}
  // A section with a title has a header that shows it, unless the delegate
  // gives a header view of its own.
  virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, int section) {
    return std::nullopt;
  }
};

// What a table tells and asks its delegate, besides scrolling; all optional.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  // The row's height; none keeps the table's rowHeight().
  virtual std::optional<double> heightForRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
    return std::nullopt;
  }
  // A tap that ended on the row without the content moving; the row is
  // selected by then.
  virtual void didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath) {}
  // The section's header, in place of the one showing its title; the table
  // sizes it to its width and sectionHeaderHeight().
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) { return nullptr; }
};

enum class TableViewSeparatorStyle { none, singleLine };
enum class TableViewRowAnimation { none, fade };
enum class TableViewScrollPosition { top };

// A vertical list of rows on a scroll view. Only the rows that the bounds
// show have cells; rows that scroll away give their cells back to a pool by
// reuse identifier, and the data source takes them again with
// dequeueReusableCell. Data source and delegate are held weakly.
//
// Rows come in sections, one after the other; a section may start with a
// header. The header of the section at the top of the bounds stays there
// while its rows scroll under it, until the next section pushes it away.
// Headers are made anew at each reloadData.
//
// Deleting: a leftward swipe on a row the data source can edit shows a
// "删除" button at the row's right end, for one row at a time; a tap on it
// commits the delete to the data source. A reload, a scroll or a touch
// anywhere else puts the button away. It belongs to the table, not to the
// row's cell, so a cell given to another row never carries it.
class TableView : public ScrollView {
 public:
  TableView();
  explicit TableView(const graphics::Rect& frame);

  std::weak_ptr<TableViewDataSource> dataSource() const { return dataSource_; }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::weak_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_; }
  // Also the scroll view's delegate.
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  // The height of every section header.
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewSeparatorStyle style);
  // A colour, or an image repeated along the line.
  const graphics::Fill& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(graphics::Fill fill);

  // Asks the data source again for every row and shows the rows in view.
  void reloadData();
  // Makes the cells of the given rows anew (rows out of view only get their
  // heights asked again).
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);

  // --- Selection ---
  // A finger on a row highlights it; a tap selects it (the row selected
  // before is deselected) and then tells the delegate. The row stays
  // selected until deselected or the table reloads its data.
  std::optional<IndexPath> indexPathForSelectedRow() const { return selectedRow_; }
  // Selects the row (a row the table does not hold selects nothing) without
  // telling the delegate.
  void selectRowAtIndexPath(IndexPath indexPath, bool animated);
  // Animated, the selection's background fades away.
  void deselectRowAtIndexPath(IndexPath indexPath, bool animated);

  // A cell given back with `identifier`, prepared for reuse, or null.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

  // The rows of every section together.
  int numberOfRows() const { return static_cast<int>(rowTops_.size()); }
  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  // 0 for a section the table does not have.
  int numberOfRowsInSection(int section) const;
  // The section's header view, or null when it has none.
  std::shared_ptr<View> headerViewForSection(int section) const;
  // Where the section's header lies in content coordinates before it is
  // held at the top; empty when it has none.
  graphics::Rect rectForHeaderInSection(int section) const;
  // The visible cell of the row, or null.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
  // Rows with a cell, top to bottom.
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::optional<IndexPath> indexPathForRowAtPoint(graphics::Point point) const;
  // In content coordinates.
  graphics::Rect rectForRowAtIndexPath(IndexPath indexPath) const;
  // Scrolls the row to the top of the bounds, as far as the content goes; a
  // row the table does not have changes nothing.
  void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

  // The row showing its delete button, if any.
  std::optional<IndexPath> indexPathForDeleteConfirmation() const;
  const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }
  // Puts the delete button away.
  void endDeleteConfirmation();

  void layoutSubviews() override;
  View* hitTest(graphics::Point point, const Event* event) override;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

  static constexpr double kDefaultRowHeight = 44;
  static constexpr double kDefaultSectionHeaderHeight = 22;
  static constexpr double kFadeDuration = 0.25;
  static constexpr double kDeleteButtonWidth = 64;
  static constexpr double kDeleteButtonMargin = 7;

 protected:
  void contentOffsetDidChange() override;
  bool panShouldBegin(graphics::Point start, graphics::Point movement) override;

 private:
  struct Section {
    int firstRow = 0;  // in the rows of all sections
    int rowCount = 0;
    double headerTop = 0;
    double headerHeight = 0;
    std::shared_ptr<View> header;
  };

  void measureRows();
  void placeRows();
  void placeHeaders();
  std::shared_ptr<View> makeHeader(int section);
  // Between an index path and a place in the rows of all sections.
  std::optional<int> rowIndex(IndexPath indexPath) const;
  IndexPath indexPathOfRow(int row) const;
  bool isInHeader(graphics::Point point) const;
  void layoutVisibleRows();
  void placeCell(TableViewCell& cell, int row) const;
  void showCell(int row, TableViewRowAnimation animation);
  void enqueue(std::shared_ptr<TableViewCell> cell);
  void highlightRow(std::optional<IndexPath> row);
  std::pair<int, int> visibleRange() const;
  double heightOfRow(int row) const;
  bool canEditRow(int row);
  void rowSwiped(graphics::Point start);
  void showDeleteConfirmation(int row);
  void commitDelete();
  void placeDeleteButton();

  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = kDefaultRowHeight;
  double sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
  TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::singleLine;
  graphics::Fill separatorColor_ = graphics::Color::grey(0.8);

  bool loaded_ = false;
  std::vector<Section> sections_;
  std::vector<double> rowTops_;  // one per row of all sections, in content coordinates
  std::vector<double> rowHeights_;
  std::map<int, std::shared_ptr<TableViewCell>> visibleCells_;  // by place in the rows of all sections
  std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
  std::optional<IndexPath> touchedRow_;
  std::optional<IndexPath> selectedRow_;
  bool touchEndedConfirmation_ = false;

  std::shared_ptr<SwipeGestureRecognizer> rowSwipe_;
  std::optional<int> deleteRow_;
  std::shared_ptr<Button> deleteButton_;
};

}  // namespace ui
