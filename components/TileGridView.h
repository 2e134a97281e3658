#pragma once
#include <memory>
#include <vector>

#include "components/TileGridCell.h"
#include "platform/ui/TableView.h"

class TileGridView;

// What a grid asks of its screen and tells it. Held weakly by the grid.
class TileGridDelegate {
 public:
  virtual ~TileGridDelegate() = default;
  virtual int tileCount(TileGridView& grid) = 0;
  virtual int columnCount(TileGridView& grid) = 0;
  virtual double columnWidth(TileGridView& grid, int column) = 0;
  virtual double rowHeight(TileGridView& grid, int row) = 0;
  // The tile for a place coming into view: one from dequeueReusableTile, or a new one.
  virtual std::shared_ptr<TileGridCell> tileAt(TileGridView& grid, int row, int column) = 0;
  // A tap that ended on the tile it began on; `point` is in the grid's content coordinates.
  virtual void didSelectTile(TileGridView& grid, int row, int column, graphics::Point point) {}
};

// Tiles in rows of a table view: tile i lies in row i / columns, column
// i % columns, the columns centred in the grid's width. Rows that scroll
// away give their tiles back for dequeueReusableTile.
class TileGridView : public ui::TableView {
 public:
  TileGridView();
  explicit TileGridView(const graphics::Rect& frame);
  ~TileGridView() override;

  std::weak_ptr<TileGridDelegate> gridDelegate() const { return gridDelegate_; }
  void setGridDelegate(std::weak_ptr<TileGridDelegate> delegate);

  // A tile given back by a row that left the view or was made anew, or null.
  std::shared_ptr<TileGridCell> dequeueReusableTile();
  // The tile shown at the place, or null.
  std::shared_ptr<TileGridCell> tileAtPlace(int row, int column) const;
  // Makes the tiles of one row anew.
  void reloadRow(int row, ui::TableViewRowAnimation animation);
  // The x of each column's left edge, in the grid's width.
  std::vector<double> columnLefts();

  static constexpr const char* kRowIdentifier = "TileGridRow";

 private:
  class Rows;
  class RowCell;
  friend class Rows;
  friend class RowCell;

  void recycle(std::shared_ptr<TileGridCell> tile);
  void tapped(int row, int column, graphics::Point point);

  std::weak_ptr<TileGridDelegate> gridDelegate_;
  std::shared_ptr<Rows> rows_;
  std::vector<std::shared_ptr<TileGridCell>> tilePool_;
};

// Registers "TileGridView" for interface files; "gridDelegate": "owner"
// makes the owning screen the grid's delegate.
void registerTileGridInterfaceClass();
