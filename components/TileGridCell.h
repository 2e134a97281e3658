#pragma once
#include <memory>

#include "platform/ui/View.h"

// One tile of a TileGridView. Its parts sit in `view`, which an interface
// file may set; the grid gives the tile its frame when it lays out the row.
// Whatever is added to the tile ignores touches (a button on it included),
// so a tap anywhere on the tile is the tile's own.
class TileGridCell : public ui::View {
 public:
  TileGridCell() = default;

  const std::shared_ptr<ui::View>& view() const { return view_; }
  void setView(std::shared_ptr<ui::View> view) { view_ = std::move(view); }

  // Called when the grid hands the tile out again for another place.
  virtual void prepareForReuse() {}

 protected:
  void didAddSubview(ui::View* subview) override { subview->setUserInteractionEnabled(false); }

 private:
  std::shared_ptr<ui::View> view_;
};
