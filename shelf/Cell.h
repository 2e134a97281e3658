#pragma once
#include <memory>

#include "components/TileGridView.h"

namespace ui {
class ImageView;
class Label;
class ViewController;
}  // namespace ui

// A book tile of the shelf, its parts from the interface file "Cell".
class Cell : public TileGridCell {
 public:
  Cell();
  ~Cell() override;

  const std::shared_ptr<ui::ImageView>& thumbnail() const { return thumbnail_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<ui::ImageView>& backgroudImage() const { return backgroudImage_; }
  const std::shared_ptr<ui::ImageView>& selectImg() const { return selectImg_; }
  const std::shared_ptr<ui::ImageView>& lastReadImage() const { return lastReadImage_; }

  void setThumbnail(std::shared_ptr<ui::ImageView> view) { thumbnail_ = std::move(view); }
  void setLabel(std::shared_ptr<ui::Label> view) { label_ = std::move(view); }
  void setBackgroudImage(std::shared_ptr<ui::ImageView> view) { backgroudImage_ = std::move(view); }
  void setSelectImg(std::shared_ptr<ui::ImageView> view) { selectImg_ = std::move(view); }
  void setLastReadImage(std::shared_ptr<ui::ImageView> view) { lastReadImage_ = std::move(view); }

  static constexpr const char* kInterfaceName = "Cell";

 private:
  // Interface files bind their outlets to a screen; this one stands in for the tile.
  std::shared_ptr<ui::ViewController> fileOwner_;
  std::shared_ptr<ui::ImageView> thumbnail_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::ImageView> backgroudImage_;
  std::shared_ptr<ui::ImageView> selectImg_;
  std::shared_ptr<ui::ImageView> lastReadImage_;
};
