#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewAnimation.h"

namespace ui {
namespace {

// A leftward swipe that remembers where it began, in its view's bounds.
class RowSwipeRecognizer : public SwipeGestureRecognizer {
 public:
  using SwipeGestureRecognizer::SwipeGestureRecognizer;
  graphics::Point start;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override {
    SwipeGestureRecognizer::touchesBegan(touches, event);
    if (view()) start = locationInView(view());
  }
};

}  // namespace

TableView::TableView() : TableView(graphics::Rect{}) {}

TableView::TableView(const graphics::Rect& frame) : ScrollView(frame) {
  auto swipe = std::make_shared<RowSwipeRecognizer>();
  swipe->setDirection(SwipeGestureRecognizer::left);
  // The recognizer lives in this view, so it never outlives it.
  swipe->onAction = [this](GestureRecognizer& recognizer) {
    rowSwiped(static_cast<RowSwipeRecognizer&>(recognizer).start);
  };
  rowSwipe_ = swipe;
  addGestureRecognizer(swipe);
}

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

void TableView::setSeparatorColor(graphics::Fill fill) {
  separatorColor_ = std::move(fill);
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
  endDeleteConfirmation();
  for (auto& [row, cell] : visibleCells_) enqueue(cell);
  visibleCells_.clear();
  measureRows();
  layoutVisibleRows();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
  endDeleteConfirmation();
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

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition, bool animated) {
  if (!loaded_) measureRows();
  if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= numberOfRows()) return;
  const double lowest = std::max(0.0, contentSize().height - bounds().height());
  const double top = std::clamp(rowTops_[indexPath.row], 0.0, lowest);
  setContentOffset({contentOffset().x, top}, animated);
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
  placeDeleteButton();
}

void TableView::contentOffsetDidChange() {
  endDeleteConfirmation();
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

// --- Deleting a row ---

bool TableView::canEditRow(int row) {
  auto source = dataSource_.lock();
  return source && row >= 0 && row < numberOfRows() && source->canEditRowAtIndexPath(*this, {0, row});
}

// A sideways drag to the left on a row that can be deleted is a swipe, not a scroll.
bool TableView::panShouldBegin(graphics::Point start, graphics::Point movement) {
  if (movement.x >= 0 || std::abs(movement.x) <= std::abs(movement.y)) return true;
  const auto row = indexPathForRowAtPoint(start);
  return !(row && canEditRow(row->row));
}

void TableView::rowSwiped(graphics::Point start) {
  const auto row = indexPathForRowAtPoint(start);
  if (row && canEditRow(row->row)) showDeleteConfirmation(row->row);
}

void TableView::showDeleteConfirmation(int row) {
  endDeleteConfirmation();
  deleteRow_ = row;
  deleteButton_ = std::make_shared<Button>();
  deleteButton_->setTitle("删除");
  deleteButton_->setTitleColor(graphics::Color::white());
  deleteButton_->titleLabel()->setFont(graphics::Font::boldSystemFont(15));
  deleteButton_->setBackgroundColor(graphics::Color::rgb(0.84, 0.17, 0.14));
  deleteButton_->layer().setCornerRadius(6);
  deleteButton_->setClipsToBounds(true);
  // The button lives in this view, so it never outlives it.
  deleteButton_->addTarget({}, "commitDelete", [this](Control&) { commitDelete(); }, ControlEvent::touchUpInside);
  placeDeleteButton();
  addSubview(deleteButton_);
}

void TableView::placeDeleteButton() {
  if (!deleteButton_ || !deleteRow_) return;
  const graphics::Rect row = rectForRowAtIndexPath({0, *deleteRow_});
  const double height = std::max(0.0, row.height() - 2 * kDeleteButtonMargin);
  deleteButton_->setFrame({row.maxX() - kDeleteButtonWidth - kDeleteButtonMargin, row.minY() + kDeleteButtonMargin,
                           kDeleteButtonWidth, height});
}

std::optional<IndexPath> TableView::indexPathForDeleteConfirmation() const {
  if (!deleteRow_) return std::nullopt;
  return IndexPath{0, *deleteRow_};
}

void TableView::endDeleteConfirmation() {
  deleteRow_.reset();
  if (auto button = std::exchange(deleteButton_, nullptr)) button->removeFromSuperview();
}

void TableView::commitDelete() {
  if (!deleteRow_) return;
  const IndexPath row{0, *deleteRow_};
  // Keep the button alive to the end of its own action.
  const auto button = deleteButton_;
  endDeleteConfirmation();
  if (auto source = dataSource_.lock()) source->commitEditingStyle(*this, TableViewCellEditingStyle::deleteRow, row);
}

// While a delete button shows, a touch anywhere else is the table's: it only
// puts the button away.
View* TableView::hitTest(graphics::Point point, const Event* event) {
  View* hit = ScrollView::hitTest(point, event);
  if (!hit || !deleteButton_) return hit;
  return hit->isDescendantOf(deleteButton_.get()) ? hit : this;
}

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
  touchedRow_.reset();
  touchEndedConfirmation_ = false;
  if (deleteButton_) {
    endDeleteConfirmation();
    touchEndedConfirmation_ = true;
    return;
  }
  if (touches.size() == 1) touchedRow_ = indexPathForRowAtPoint(touches.front()->locationInView(this));
  if (!touchedRow_) return ScrollView::touchesBegan(touches, event);
  highlightRow(touchedRow_);
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (std::exchange(touchEndedConfirmation_, false)) return;
  auto touched = std::exchange(touchedRow_, std::nullopt);
  if (!touched) return ScrollView::touchesEnded(touches, event);
  highlightRow(std::nullopt);
  if (touches.size() != 1 || indexPathForRowAtPoint(touches.front()->locationInView(this)) != touched) return;
  selectRowAtIndexPath(*touched, false);
  if (auto delegate = tableDelegate_.lock()) delegate->didSelectRowAtIndexPath(*this, *touched);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (std::exchange(touchEndedConfirmation_, false)) return;
  if (!std::exchange(touchedRow_, std::nullopt)) return ScrollView::touchesCancelled(touches, event);
  highlightRow(std::nullopt);
}

}  // namespace ui
