/*
 * Shows rows grouped in sections, fed by a weakly held data source and delegate. measureRows asks
 * for counts and headers, and placeRows stacks headers and rows into flat arrays of row tops and
 * heights, indexed by a global row number that rowIndex and indexPathOfRow convert to and from
 * index paths. layoutVisibleRows keeps cells only for rows inside the bounds, returning the rest
 * to a reuse pool keyed by identifier, and pins headers to the top. Changing the data source, the
 * delegate or a height clears loaded_, so the next layout measures again. A leftward swipe on an
 * editable row shows a delete button; a row touched and released on itself is selected.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewAnimation.h"

namespace ui {
namespace {

// The platform's plain section header: the title in bold on a light grey band.
class TitleHeader : public View {
 public:
  explicit TitleHeader(std::string title) {
    setBackgroundColor(graphics::Color::grey(0.9));
    label_->setFont(graphics::Font::boldSystemFont(15));
    label_->setTextColor(graphics::Color::grey(0.25));
    label_->setText(std::move(title));
    addSubview(label_);
  }
  void layoutSubviews() override {
    const graphics::Size size = bounds().size;
    // Inset on both sides: a width of 320 gives a label from 10 to 310; a width below 20 gives a
    // label of width 0.
    label_->setFrame({kInset, 0, std::max(0.0, size.width - 2 * kInset), size.height});
  }

 private:
  static constexpr double kInset = 10;
  std::shared_ptr<Label> label_ = std::make_shared<Label>();
};

// A leftward swipe that remembers where it began, in its view's bounds.
class RowSwipeRecognizer : public SwipeGestureRecognizer {
 public:
  using SwipeGestureRecognizer::SwipeGestureRecognizer;
  graphics::Point start;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override {
    SwipeGestureRecognizer::touchesBegan(touches, event);
    // Recorded when the touch begins, so the row acted on is the one under the swipe's start, not
    // its end.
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
  // The same object serves as the scroll view's delegate, converted to that base interface.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setRowHeight(double height) {
  // A height that is not finite or is negative falls back to the default, e.g. -5 gives
  // kDefaultRowHeight; every row top depends on it, hence the remeasure.
  rowHeight_ = std::isfinite(height) && height >= 0 ? height : kDefaultRowHeight;
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewSeparatorStyle style) {
  separatorStyle_ = style;
  // Only visible cells are redrawn; others pick up the style from placeCell when shown.
  for (auto& [row, cell] : visibleCells_) placeCell(*cell, row);
}

void TableView::setSeparatorColor(graphics::Fill fill) {
  separatorColor_ = std::move(fill);
  for (auto& [row, cell] : visibleCells_) placeCell(*cell, row);
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = std::isfinite(height) && height >= 0 ? height : kDefaultSectionHeaderHeight;
  loaded_ = false;
  setNeedsLayout();
}

double TableView::heightOfRow(int row) const {
  std::optional<double> height;
  if (auto delegate = tableDelegate_.lock()) {
    // The delegate takes a non-const table, hence the cast; a delegate answer of 0 is kept as a
    // row of no height.
    height = delegate->heightForRowAtIndexPath(const_cast<TableView&>(*this), indexPathOfRow(row));
  }
  // A height that is no length at all would break the row positions.
  if (!height || !std::isfinite(*height) || *height < 0) return rowHeight_;
  return *height;
}

std::optional<int> TableView::rowIndex(IndexPath indexPath) const {
  if (indexPath.section < 0 || indexPath.section >= numberOfSections()) return std::nullopt;
  const Section& section = sections_[indexPath.section];
  if (indexPath.row < 0 || indexPath.row >= section.rowCount) return std::nullopt;
  // Example: sections of 3 and 2 rows turn {1, 1} into row 3 + 1 = 4.
  return section.firstRow + indexPath.row;
}

IndexPath TableView::indexPathOfRow(int row) const {
  // The last section starting at or before the row; empty sections share their start with the next.
  auto after = std::upper_bound(sections_.begin(), sections_.end(), row,
                                [](int r, const Section& s) { return r < s.firstRow; });
  // Example: sections starting at 0 with 3 rows, at 3 with 0 and at 3 with 2; row 3 first lands on
  // the last section and, as 3 < 5, gives {2, 0}. An empty section fails the test and the search
  // steps back.
  while (after != sections_.begin()) {
    --after;
    if (row < after->firstRow + after->rowCount) {
      return {static_cast<int>(after - sections_.begin()), row - after->firstRow};
    }
  }
  // A row past every section.
  return {0, row};
}

int TableView::numberOfRowsInSection(int section) const {
  return section >= 0 && section < numberOfSections() ? sections_[section].rowCount : 0;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
  return section >= 0 && section < numberOfSections() ? sections_[section].header : nullptr;
}

graphics::Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections() || !sections_[section].header) return {};
  return {0, sections_[section].headerTop, bounds().size.width, sections_[section].headerHeight};
}

std::shared_ptr<View> TableView::makeHeader(int section) {
  if (auto delegate = tableDelegate_.lock()) {
    // A header view from the delegate wins over a title from the data source; with neither, the
    // section has no header and no header height is set for it.
    if (auto view = delegate->viewForHeaderInSection(*this, section)) return view;
  }
  auto source = dataSource_.lock();
  const auto title = source ? source->titleForHeaderInSection(*this, section) : std::nullopt;
  if (!title) return nullptr;
  return std::make_shared<TitleHeader>(*title);
}

void TableView::measureRows() {
  for (auto& section : sections_) {
    // Old headers leave the view here, since clearing sections_ drops the only reference this
    // class keeps.
    if (section.header) section.header->removeFromSuperview();
  }
  sections_.clear();
  int rows = 0;
  if (auto source = dataSource_.lock()) {
    const int count = std::max(0, source->numberOfSectionsInTableView(*this));
    sections_.resize(count);
    for (int s = 0; s < count; ++s) {
      sections_[s].firstRow = rows;
      // Negative counts count as 0. Example: counts 3, 0 and 2 give first rows 0, 3 and 3, and 5
      // rows in all.
      sections_[s].rowCount = std::max(0, source->numberOfRowsInSection(*this, s));
      rows += sections_[s].rowCount;
    }
    // The headers once every count is known, so that a header may ask about any section.
    for (int s = 0; s < count; ++s) {
      sections_[s].header = makeHeader(s);
      if (sections_[s].header) {
        sections_[s].headerHeight = sectionHeaderHeight_;
        addSubview(sections_[s].header);
      }
    }
  }
  rowTops_.assign(rows, 0);
  rowHeights_.assign(rows, 0);
  placeRows();
  loaded_ = true;
}

void TableView::placeRows() {
  double top = 0;
  for (auto& section : sections_) {
    section.headerTop = top;
    top += section.headerHeight;
    // Example: a 22 point header and two 44 point rows give headerTop 0, rows at 22 and 66, and
    // the next section at 110.
    for (int row = section.firstRow; row < section.firstRow + section.rowCount; ++row) {
      rowTops_[row] = top;
      rowHeights_[row] = heightOfRow(row);
      top += rowHeights_[row];
    }
  }
  setContentSize({bounds().size.width, top});
}

void TableView::placeHeaders() {
  const double top = bounds().minY();
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    if (!section.header) continue;
    const double sectionEnd = s + 1 < sections_.size() ? sections_[s + 1].headerTop : contentSize().height;
    // Held at the top while its rows pass under it, then pushed up by the section that follows.
    const double y = std::max(section.headerTop, std::min(top, sectionEnd - section.headerHeight));
    section.header->setFrame({0, y, bounds().size.width, section.headerHeight});
    // Headers stay above cells, and the delete button above them both.
    bringSubviewToFront(section.header.get());
  }
  if (deleteButton_) bringSubviewToFront(deleteButton_.get());
}

bool TableView::isInHeader(graphics::Point point) const {
  return std::any_of(sections_.begin(), sections_.end(),
                     [&](const Section& s) { return s.header && s.header->frame().contains(point); });
}

void TableView::reloadData() {
  // Row numbers may name other rows after a reload, so the selection and any delete button go.
  selectedRow_.reset();
  endDeleteConfirmation();
  for (auto& [row, cell] : visibleCells_) enqueue(cell);
  visibleCells_.clear();
  measureRows();
  // Fewer rows than before: the offset comes back within them, or the rows
  // left would lie above the bounds.
  const double lowest = std::max(0.0, contentSize().height - bounds().height());
  if (contentOffset().y > lowest) setContentOffset({contentOffset().x, lowest});
  layoutVisibleRows();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
  endDeleteConfirmation();
  // Without measured rows there is nothing to update in place.
  if (!loaded_) {
    reloadData();
    return;
  }
  // Heights may change with the rows' contents; the counts do not.
  placeRows();
  for (const IndexPath& path : indexPaths) {
    const auto row = rowIndex(path);
    if (!row) continue;
    auto it = visibleCells_.find(*row);
    if (it == visibleCells_.end()) continue;
    auto old = it->second;
    visibleCells_.erase(it);
    // The old cell is pooled before the data source is asked, so it can dequeue that same cell
    // back for the row.
    enqueue(old);
    // Only visible rows get a new cell now; the others are asked for when they scroll in.
    showCell(*row, animation);
  }
  layoutVisibleRows();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  auto it = reusePool_.find(identifier);
  if (it == reusePool_.end() || it->second.empty()) return nullptr;
  // The newest pooled cell comes out first; nullptr tells the data source to make one.
  auto cell = std::move(it->second.back());
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void TableView::enqueue(std::shared_ptr<TableViewCell> cell) {
  cell->removeFromSuperview();
  cell->setHighlighted(false);
  cell->setSelected(false);
  // A cell with no identifier is not pooled and is dropped.
  if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(std::move(cell));
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath) const {
  const auto row = rowIndex(indexPath);
  if (!row) return nullptr;
  auto it = visibleCells_.find(*row);
  return it == visibleCells_.end() ? nullptr : it->second;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (const auto& [row, cell] : visibleCells_) paths.push_back(indexPathOfRow(row));
  return paths;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(graphics::Point point) const {
  if (rowTops_.empty() || point.y < 0 || point.y >= contentSize().height) return std::nullopt;
  // Finds the last row whose top is at or above y. Example: tops 22 and 66, heights 44: y = 50
  // gives row 0; y = 10 gives -1, a point on the header.
  auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), point.y);
  int row = static_cast<int>(after - rowTops_.begin()) - 1;
  // Rows of no height share their top with the next one.
  while (row >= 0 && rowHeights_[row] == 0) --row;
  // A point between the last row of a section and the next one lies on a header.
  if (row < 0 || point.y >= rowTops_[row] + rowHeights_[row]) return std::nullopt;
  return indexPathOfRow(row);
}

graphics::Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) const {
  const auto row = rowIndex(indexPath);
  if (!row) return {};
  return {0, rowTops_[*row], bounds().size.width, rowHeights_[*row]};
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition, bool animated) {
  if (!loaded_) measureRows();
  const auto row = rowIndex(indexPath);
  if (!row) return;
  const double lowest = std::max(0.0, contentSize().height - bounds().height());
  // Example: content 500 high in bounds 400 high gives lowest 100, so a row at 300 scrolls to 100,
  // the end of the content.
  const double top = std::clamp(rowTops_[*row], 0.0, lowest);
  setContentOffset({contentOffset().x, top}, animated);
}

std::pair<int, int> TableView::visibleRange() const {
  const double top = bounds().minY(), bottom = bounds().maxY();
  // First row whose bottom lies below the top edge, up to the first whose top is at or past the bottom edge.
  int first = static_cast<int>(std::upper_bound(rowTops_.begin(), rowTops_.end(), top) - rowTops_.begin()) - 1;
  first = std::max(first, 0);
  while (first < numberOfRows() && rowTops_[first] + rowHeights_[first] <= top) ++first;
  int end = static_cast<int>(std::lower_bound(rowTops_.begin(), rowTops_.end(), bottom) - rowTops_.begin());
  // max keeps the range from running backwards when no row is in view.
  return {first, std::max(first, end)};
}

void TableView::placeCell(TableViewCell& cell, int row) const {
  cell.setFrame({0, rowTops_[row], bounds().size.width, rowHeights_[row]});
  cell.showSeparator(separatorStyle_ == TableViewSeparatorStyle::singleLine, separatorColor_);
}

void TableView::showCell(int row, TableViewRowAnimation animation) {
  auto source = dataSource_.lock();
  // With no data source or no cell the row stays empty, and the next layout asks for it again.
  if (!source) return;
  auto cell = source->cellForRowAtIndexPath(*this, indexPathOfRow(row));
  if (!cell) return;
  placeCell(*cell, row);
  cell->setSelected(selectedRow_ && rowIndex(*selectedRow_) == row);
  // Index 0 keeps cells behind headers and the delete button.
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
    // Rows leaving the bounds give their cells back to the pool; the rest are placed again, as
    // heights may have changed.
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
  placeHeaders();
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // The content follows the bounds' width after a resize.
  if (contentSize().width != bounds().size.width) setContentSize({bounds().size.width, contentSize().height});
  layoutVisibleRows();
  placeDeleteButton();
}

void TableView::contentOffsetDidChange() {
  // Any scroll puts the delete button away.
  endDeleteConfirmation();
  if (loaded_) layoutVisibleRows();
}

void TableView::selectRowAtIndexPath(IndexPath indexPath, bool animated) {
  if (!rowIndex(indexPath)) return;
  // One row is selected at a time; a row without a cell now is shown selected later by showCell
  // through selectedRow_.
  if (selectedRow_ && *selectedRow_ != indexPath) deselectRowAtIndexPath(*selectedRow_, animated);
  selectedRow_ = indexPath;
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated) {
  if (selectedRow_ == indexPath) selectedRow_.reset();
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::highlightRow(std::optional<IndexPath> row) {
  const auto highlighted = row ? rowIndex(*row) : std::nullopt;
  // Every other visible cell loses its highlight.
  for (auto& [index, cell] : visibleCells_) cell->setHighlighted(highlighted == index);
}

// --- Deleting a row ---

bool TableView::canEditRow(int row) {
  auto source = dataSource_.lock();
  // The range is checked before indexPathOfRow, whose fallback would accept any row.
  return source && row >= 0 && row < numberOfRows() && source->canEditRowAtIndexPath(*this, indexPathOfRow(row));
}

// A sideways drag to the left on a row that can be deleted is a swipe, not a scroll.
bool TableView::panShouldBegin(graphics::Point start, graphics::Point movement) {
  // Rightward drags and drags more vertical than horizontal scroll as usual; a leftward one
  // scrolls only when it did not start on an editable row.
  if (movement.x >= 0 || std::abs(movement.x) <= std::abs(movement.y)) return true;
  const auto row = indexPathForRowAtPoint(start);
  return !(row && canEditRow(*rowIndex(*row)));
}

void TableView::rowSwiped(graphics::Point start) {
  const auto path = indexPathForRowAtPoint(start);
  const auto row = path ? rowIndex(*path) : std::nullopt;
  if (row && canEditRow(*row)) showDeleteConfirmation(*row);
}

void TableView::showDeleteConfirmation(int row) {
  // Only one confirmation shows at a time.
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
  const graphics::Rect row = rectForRowAtIndexPath(indexPathOfRow(*deleteRow_));
  // Example: a 44 point row leaves a button 44 less twice the margin high, never below 0.
  const double height = std::max(0.0, row.height() - 2 * kDeleteButtonMargin);
  deleteButton_->setFrame({row.maxX() - kDeleteButtonWidth - kDeleteButtonMargin, row.minY() + kDeleteButtonMargin,
                           kDeleteButtonWidth, height});
}

std::optional<IndexPath> TableView::indexPathForDeleteConfirmation() const {
  if (!deleteRow_) return std::nullopt;
  return indexPathOfRow(*deleteRow_);
}

void TableView::endDeleteConfirmation() {
  deleteRow_.reset();
  // The member is emptied before the button leaves the view.
  if (auto button = std::exchange(deleteButton_, nullptr)) button->removeFromSuperview();
}

void TableView::commitDelete() {
  if (!deleteRow_) return;
  const IndexPath row = indexPathOfRow(*deleteRow_);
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
  // The button and its subviews still get their touches; every other hit goes to the table.
  return hit->isDescendantOf(deleteButton_.get()) ? hit : this;
}

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
  touchedRow_.reset();
  touchEndedConfirmation_ = false;
  if (deleteButton_) {
    endDeleteConfirmation();
    // This touch sequence only put the button away, so its end or cancel is swallowed too.
    touchEndedConfirmation_ = true;
    return;
  }
  if (touches.size() == 1) {
    const graphics::Point point = touches.front()->locationInView(this);
    // Touches on a header are left to the scroll view.
    if (!isInHeader(point)) touchedRow_ = indexPathForRowAtPoint(point);
  }
  // With no row under the touch, the scroll view handles it as usual.
  if (!touchedRow_) return ScrollView::touchesBegan(touches, event);
  highlightRow(touchedRow_);
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (std::exchange(touchEndedConfirmation_, false)) return;
  auto touched = std::exchange(touchedRow_, std::nullopt);
  if (!touched) return ScrollView::touchesEnded(touches, event);
  highlightRow(std::nullopt);
  // Released off the touched row or with more than one touch: the highlight clears and nothing is
  // selected.
  if (touches.size() != 1 || indexPathForRowAtPoint(touches.front()->locationInView(this)) != touched) return;
  selectRowAtIndexPath(*touched, false);
  // The delegate hears of it after the cell is already selected.
  if (auto delegate = tableDelegate_.lock()) delegate->didSelectRowAtIndexPath(*this, *touched);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (std::exchange(touchEndedConfirmation_, false)) return;
  // A touch that highlighted a row only clears the highlight and never reaches the scroll view.
  if (!std::exchange(touchedRow_, std::nullopt)) return ScrollView::touchesCancelled(touches, event);
  highlightRow(std::nullopt);
}

}  // namespace ui
