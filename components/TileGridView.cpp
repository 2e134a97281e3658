/*
 * Lays tiles out as rows of a table view. Rows answers the table's row count and heights from the
 * grid delegate, and fills each RowCell with tiles from tileAt, placed at columnLefts. When the
 * table reuses a row cell, its tiles leave it and go into the grid's pool. dequeueReusableTile
 * hands them out again after prepareForReuse. A row cell follows a single finger and reports a tap
 * through tapped only when the finger lifts over the column it began on.
 */
#include "components/TileGridView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/ui/Touch.h"

using graphics::Point;

// One table row: its tiles side by side, and which of them a finger is on.
class TileGridView::RowCell : public ui::TableViewCell {
 public:
  explicit RowCell(std::weak_ptr<ui::View> grid) : ui::TableViewCell(kRowIdentifier), grid_(std::move(grid)) {}

  // Held weakly, so a row cell does not keep the grid alive; null once the grid is gone.
  TileGridView* grid() const { return static_cast<TileGridView*>(grid_.lock().get()); }

  void prepareForReuse() override {
    // Tiles return to the pool only while the grid still exists; otherwise clearing tiles_ just
    // drops them.
    auto* owner = grid();
    for (auto& [column, tile] : tiles_) {
      tile->removeFromSuperview();
      if (owner) owner->recycle(tile);
    }
    tiles_.clear();
  }

  void setRow(int row) { row_ = row; }
  void addTile(int column, std::shared_ptr<TileGridCell> tile, const graphics::Rect& frame) {
    tile->setFrame(frame);
    contentView().addSubview(tile);
    tiles_.emplace_back(column, std::move(tile));
  }
  std::shared_ptr<TileGridCell> tileInColumn(int column) const {
    for (auto& [c, tile] : tiles_) {
      if (c == column) return tile;
    }
    return nullptr;
  }

  // With more than one finger no column is armed, so a multi-finger touch never counts as a tap.
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override {
    touched_.reset();
    if (touches.size() == 1) touched_ = columnAt(touches.front()->locationInView(this));
  }
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override {
    // Exchanging clears the armed column whatever happens next, so one touch cannot report twice.
    auto touched = std::exchange(touched_, std::nullopt);
    if (!touched || touches.size() != 1) return;
    // A finger that slid onto another column, or into a gap, is no tap.
    if (columnAt(touches.front()->locationInView(this)) != touched) return;
    if (auto* owner = grid()) owner->tapped(row_, *touched, touches.front()->locationInView(owner));
  }
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override { touched_.reset(); }

 private:
  // A point between tiles or beside them belongs to no column.
  std::optional<int> columnAt(Point point) const {
    for (auto& [column, tile] : tiles_) {
      if (tile->frame().contains(point)) return column;
    }
    return std::nullopt;
  }

  std::weak_ptr<ui::View> grid_;
  int row_ = 0;
  // Each tile is paired with its column because a row may hold fewer tiles than there are columns,
  // as in the last row or where tileAt gave null.
  std::vector<std::pair<int, std::shared_ptr<TileGridCell>>> tiles_;
  std::optional<int> touched_;
};

// The table's source and delegate: the grid's questions turned into rows.
class TileGridView::Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit Rows(TileGridView& grid) : grid_(grid) {}

  int numberOfRowsInSection(ui::TableView&, int) override {
    auto delegate = grid_.gridDelegate_.lock();
    if (!delegate) return 0;
    // Negative tile counts count as none. Rounding up: 10 tiles in 3 columns gives (10 + 2) / 3 =
    // 4 rows.
    const int tiles = std::max(0, delegate->tileCount(grid_));
    const int columns = delegate->columnCount(grid_);
    if (columns <= 0) return 0;
    return (tiles + columns - 1) / columns;
  }

  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
    // Only RowCells are made under kRowIdentifier, so the unchecked cast holds.
    auto cell = std::static_pointer_cast<RowCell>(grid_.dequeueReusableCell(kRowIdentifier));
    if (!cell) cell = std::make_shared<RowCell>(grid_.weak_from_this());
    cell->setRow(path.row);
    auto delegate = grid_.gridDelegate_.lock();
    if (!delegate) return cell;
    const int tiles = delegate->tileCount(grid_);
    const int columns = delegate->columnCount(grid_);
    const double height = delegate->rowHeight(grid_, path.row);
    const auto lefts = grid_.columnLefts();
    // The second bound ends the last row at the final tile: with 10 tiles and 3 columns, row 3
    // asks only for column 0 (tile 9).
    for (int column = 0; column < columns && path.row * columns + column < tiles; ++column) {
      auto tile = delegate->tileAt(grid_, path.row, column);
      // A null tile leaves its place empty, and taps there match no column.
      if (!tile) continue;
      cell->addTile(column, std::move(tile), {lefts[column], 0, delegate->columnWidth(grid_, column), height});
    }
    return cell;
  }

  std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
    auto delegate = grid_.gridDelegate_.lock();
    // Without a delegate the table keeps its own row height.
    return delegate ? std::optional(delegate->rowHeight(grid_, path.row)) : std::nullopt;
  }

 private:
  TileGridView& grid_;
};

TileGridView::TileGridView() : TileGridView(graphics::Rect{}) {}

TileGridView::TileGridView(const graphics::Rect& frame) : ui::TableView(frame), rows_(std::make_shared<Rows>(*this)) {
  setSeparatorStyle(ui::TableViewSeparatorStyle::none);
  setDataSource(rows_);
  setDelegate(rows_);
}

TileGridView::~TileGridView() = default;

void TileGridView::setGridDelegate(std::weak_ptr<TileGridDelegate> delegate) {
  gridDelegate_ = std::move(delegate);
  setDataSource(rows_);  // asks for the rows again at the next layout
}

std::shared_ptr<TileGridCell> TileGridView::dequeueReusableTile() {
  if (tilePool_.empty()) return nullptr;
  auto tile = std::move(tilePool_.back());
  tilePool_.pop_back();
  // Tiles are prepared when handed out, not when pooled.
  tile->prepareForReuse();
  return tile;
}

void TileGridView::recycle(std::shared_ptr<TileGridCell> tile) { tilePool_.push_back(std::move(tile)); }

std::shared_ptr<TileGridCell> TileGridView::tileAtPlace(int row, int column) const {
  auto cell = std::static_pointer_cast<RowCell>(cellForRowAtIndexPath({0, row}));
  return cell ? cell->tileInColumn(column) : nullptr;
}

void TileGridView::reloadRow(int row, ui::TableViewRowAnimation animation) {
  reloadRowsAtIndexPaths({{0, row}}, animation);
}

std::vector<double> TileGridView::columnLefts() {
  std::vector<double> lefts;
  auto delegate = gridDelegate_.lock();
  if (!delegate) return lefts;
  const int columns = std::max(0, delegate->columnCount(*this));
  double width = 0;
  std::vector<double> widths;
  for (int column = 0; column < columns; ++column) {
    widths.push_back(delegate->columnWidth(*this, column));
    width += widths.back();
  }
  // Columns wider than the grid start at its left edge.
  double x = std::max(0.0, std::floor((bounds().size.width - width) / 2));
  for (double w : widths) {
    lefts.push_back(x);
    x += w;
  }
  return lefts;
}

void TileGridView::tapped(int row, int column, Point point) {
  // A tap is dropped once the delegate has gone.
  if (auto delegate = gridDelegate_.lock()) delegate->didSelectTile(*this, row, column, point);
}
