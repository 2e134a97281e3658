#pragma once
#include <memory>

#include "platform/ui/TableViewCell.h"

class GradientButton;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A row of a book list: cover, title, author, description and one button,
// its parts from the interface file "CityTableCell".
class CityTableCell : public ui::TableViewCell {
 public:
  CityTableCell();
  ~CityTableCell() override;

  const std::shared_ptr<ui::Label>& name() const { return name_; }
  const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<ui::Label>& author() const { return author_; }
  const std::shared_ptr<ui::Label>& desc() const { return desc_; }
  const std::shared_ptr<GradientButton>& downloadButton() const { return downloadButton_; }

  static constexpr const char* kInterfaceName = "CityTableCell";

 private:
  std::shared_ptr<ui::Label> name_;
  std::shared_ptr<ui::ImageView> imgView_;
  std::shared_ptr<ui::Label> author_;
  std::shared_ptr<ui::Label> desc_;
  std::shared_ptr<GradientButton> downloadButton_;
};
