#pragma once
#include <memory>

#include "platform/ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class ViewController;
}  // namespace ui

// A row of the download list, its parts from the interface file
// "DownloadTableCell": a picture, the title, the share received and the time.
class DownloadTableCell : public ui::TableViewCell {
 public:
  static constexpr const char* kInterfaceName = "DownloadTableCell";

  DownloadTableCell();
  ~DownloadTableCell() override;

  const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<ui::Label>& name() const { return name_; }
  const std::shared_ptr<ui::Label>& desc() const { return desc_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

 private:
  std::shared_ptr<ui::ImageView> imgView_;
  std::shared_ptr<ui::Label> name_;
  std::shared_ptr<ui::Label> desc_;
  std::shared_ptr<ui::Label> timeLabel_;
};
