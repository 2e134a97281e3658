#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/Touch.h"
#include "platform/ui/ViewAnimation.h"

namespace ui {

TableView::TableView() = default;

TableView::TableView(const graphics::Rect& frame) : ScrollView(frame) {}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = std::isfinite(height) && height >= 0 ? height : kDefaultRowHeight;
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewSeparatorStyle style) {
  separatorStyle_ = style;
  for (auto& [row, cell] : visibleCells_) placeCell(*cell, row);
}

void TableView::setSeparatorColor(graphics::Color color) {
  separatorColor_ = color;
  for (auto& [row, cell] : visibleCells_) placeCell(*cell, row);
}

double TableView::heightOfRow(int row) const {
  std::optional<double> height;
  if (auto delegate = tableDelegate_.lock()) {
    height = delegate->heightForRowAtIndexPath(const_cast<TableView&>(*this), {0, row});
  }
  // A height that is no length at all would break the row positions.
  if (!height || !std::isfinite(*height) || *height < 0) return rowHeight_;
  return *height;
}

void TableView::measureRows() {
  int count = 0;
  if (auto source = dataSource_.lock()) count = std::max(0, source->numberOfRowsInSection(*this, 0));
  rowTops_.assign(count, 0);
  rowHeights_.assign(count, 0);
  double top = 0;
  for (int row = 0; row < count; ++row) {
    rowTops_[row] = top;
    rowHeights_[row] = heightOfRow(row);
    top += rowHeights_[row];
  }
  setContentSize({bounds().size.width, top});
  loaded_ = true;
}

void TableView::reloadData() {
  selectedRow_.reset();
  for (auto& [row, cell] : visibleCells_) enqueue(cell);
  visibleCells_.clear();
  measureRows();
  layoutVisibleRows();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
  if (!loaded_) {
    reloadData();
    return;
  }
  // Heights may change with the rows' contents; the count does not.
  double top = 0;
  for (int row = 0; row < numberOfRows(); ++row) {
    rowTops_[row] = top;
    rowHeights_[row] = heightOfRow(row);
    top += rowHeights_[row];
  }
  setContentSize({bounds().size.width, top});
  for (const IndexPath& path : indexPaths) {
    auto it = visibleCells_.find(path.row);
    if (path.section != 0 || it == visibleCells_.end()) continue;
    auto old = it->second;
    visibleCells_.erase(it);
    enqueue(old);
    showCell(path.row, animation);
  }
  layoutVisibleRows();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  auto it = reusePool_.find(identifier);
  if (it == reusePool_.end() || it->second.empty()) return nullptr;
  auto cell = std::move(it->second.back());
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void TableView::enqueue(std::shared_ptr<TableViewCell> cell) {
  cell->removeFromSuperview();
  cell->setHighlighted(false);
  cell->setSelected(false);
  if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(std::move(cell));
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath) const {
  if (indexPath.section != 0) return nullptr;
  auto it = visibleCells_.find(indexPath.row);
  return it == visibleCells_.end() ? nullptr : it->second;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (const auto& [row, cell] : visibleCells_) paths.push_back({0, row});
  return paths;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(graphics::Point point) const {
  if (rowTops_.empty() || point.y < 0 || point.y >= contentSize().height) return std::nullopt;
  auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), point.y);
  int row = static_cast<int>(after - rowTops_.begin()) - 1;
  // Rows of no height share their top with the next one.
  while (row >= 0 && rowHeights_[row] == 0) --row;
  if (row < 0) return std::nullopt;
  return IndexPath{0, row};
}

graphics::Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) const {
  if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= numberOfRows()) return {};
  return {0, rowTops_[indexPath.row], bounds().size.width, rowHeights_[indexPath.row]};
}

std::pair<int, int> TableView::visibleRange() const {
  const double top = bounds().minY(), bottom = bounds().maxY();
  // First row whose bottom lies below the top edge, up to the first whose top is at or past the bottom edge.
  int first = static_cast<int>(std::upper_bound(rowTops_.begin(), rowTops_.end(), top) - rowTops_.begin()) - 1;
  first = std::max(first, 0);
  while (first < numberOfRows() && rowTops_[first] + rowHeights_[first] <= top) ++first;
  int end = static_cast<int>(std::lower_bound(rowTops_.begin(), rowTops_.end(), bottom) - rowTops_.begin());
  return {first, std::max(first, end)};
}

void TableView::placeCell(TableViewCell& cell, int row) const {
  cell.setFrame(rectForRowAtIndexPath({0, row}));
  cell.showSeparator(separatorStyle_ == TableViewSeparatorStyle::singleLine, separatorColor_);
}

void TableView::showCell(int row, TableViewRowAnimation animation) {
  auto source = dataSource_.lock();
  if (!source) return;
  auto cell = source->cellForRowAtIndexPath(*this, {0, row});
  if (!cell) return;
  placeCell(*cell, row);
  cell->setSelected(selectedRow_ && selectedRow_->row == row);
  insertSubviewAt(cell, 0);
  visibleCells_[row] = cell;
  if (animation == TableViewRowAnimation::fade) {
    cell->setAlpha(0);
    animate(kFadeDuration, [&] { cell->setAlpha(1); });
  } else {
    cell->setAlpha(1);
  }
}

void TableView::layoutVisibleRows() {
  if (!loaded_) measureRows();
  auto [first, end] = visibleRange();
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (it->first < first || it->first >= end) {
      enqueue(it->second);
      it = visibleCells_.erase(it);
    } else {
      placeCell(*it->second, it->first);
      ++it;
    }
  }
  for (int row = first; row < end; ++row) {
    if (!visibleCells_.contains(row)) showCell(row, TableViewRowAnimation::none);
  }
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (contentSize().width != bounds().size.width) setContentSize({bounds().size.width, contentSize().height});
  layoutVisibleRows();
}

void TableView::contentOffsetDidChange() {
  if (loaded_) layoutVisibleRows();
}

void TableView::selectRowAtIndexPath(IndexPath indexPath, bool animated) {
  if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= numberOfRows()) return;
  if (selectedRow_ && *selectedRow_ != indexPath) deselectRowAtIndexPath(*selectedRow_, animated);
  selectedRow_ = indexPath;
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated) {
  if (selectedRow_ == indexPath) selectedRow_.reset();
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::highlightRow(std::optional<IndexPath> row) {
  for (auto& [index, cell] : visibleCells_) cell->setHighlighted(row && row->row == index);
}

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
  touchedRow_.reset();
  if (touches.size() == 1) touchedRow_ = indexPathForRowAtPoint(touches.front()->locationInView(this));
  if (!touchedRow_) return ScrollView::touchesBegan(touches, event);
  highlightRow(touchedRow_);
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
  auto touched = std::exchange(touchedRow_, std::nullopt);
  if (!touched) return ScrollView::touchesEnded(touches, event);
  highlightRow(std::nullopt);
  if (touches.size() != 1 || indexPathForRowAtPoint(touches.front()->locationInView(this)) != touched) return;
  selectRowAtIndexPath(*touched, false);
  if (auto delegate = tableDelegate_.lock()) delegate->didSelectRowAtIndexPath(*this, *touched);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (!std::exchange(touchedRow_, std::nullopt)) return ScrollView::touchesCancelled(touches, event);
  highlightRow(std::nullopt);
}

}  // namespace ui
