#pragma once
#include <memory>

#include "components/TileGridCell.h"

class GradientButton;
namespace ui {
class ViewController;
}

// One tag of the tags screen: a button filling the tile, from the interface
// file "TagCell". The tile takes the taps, not the button.
class TagCell : public TileGridCell {
 public:
  TagCell();
  ~TagCell() override;

  const std::shared_ptr<GradientButton>& button() const { return button_; }

  static constexpr const char* kInterfaceName = "TagCell";

 private:
  // The stand-in owner the file's outlets were bound through.
  std::shared_ptr<ui::ViewController> fileOwner_;
  std::shared_ptr<GradientButton> button_;
};
