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

// A row of a table. Tables here have one section; the section is kept so
// that callers can name rows as the platform's screens do.
struct IndexPath {
  int section = 0;
  int row = 0;
  friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
  // The cell for a row coming into view: one from dequeueReusableCell, or a new one.
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) = 0;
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
};

enum class TableViewSeparatorStyle { none, singleLine };
enum class TableViewRowAnimation { none, fade };

// A vertical list of rows on a scroll view. Only the rows that the bounds
// show have cells; rows that scroll away give their cells back to a pool by
// reuse identifier, and the data source takes them again with
// dequeueReusableCell. Data source and delegate are held weakly.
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
  TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewSeparatorStyle style);
  graphics::Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(graphics::Color color);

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

  int numberOfRows() const { return static_cast<int>(rowTops_.size()); }
  // The visible cell of the row, or null.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
  // Rows with a cell, top to bottom.
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::optional<IndexPath> indexPathForRowAtPoint(graphics::Point point) const;
  // In content coordinates.
  graphics::Rect rectForRowAtIndexPath(IndexPath indexPath) const;

  void layoutSubviews() override;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

  static constexpr double kDefaultRowHeight = 44;
  static constexpr double kFadeDuration = 0.25;

 protected:
  void contentOffsetDidChange() override;

 private:
  void measureRows();
  void layoutVisibleRows();
  void placeCell(TableViewCell& cell, int row) const;
  void showCell(int row, TableViewRowAnimation animation);
  void enqueue(std::shared_ptr<TableViewCell> cell);
  void highlightRow(std::optional<IndexPath> row);
  std::pair<int, int> visibleRange() const;
  double heightOfRow(int row) const;

  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = kDefaultRowHeight;
  TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::singleLine;
  graphics::Color separatorColor_ = graphics::Color::grey(0.8);

  bool loaded_ = false;
  std::vector<double> rowTops_;  // one per row; the end is contentSize().height
  std::vector<double> rowHeights_;
  std::map<int, std::shared_ptr<TableViewCell>> visibleCells_;
  std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
  std::optional<IndexPath> touchedRow_;
  std::optional<IndexPath> selectedRow_;
};

}  // namespace ui
