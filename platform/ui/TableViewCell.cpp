#include "platform/ui/TableViewCell.h"

namespace ui {

TableViewCell::TableViewCell(std::string reuseIdentifier) : reuseIdentifier_(std::move(reuseIdentifier)) {
  addSubview(contentView_);
  separator_->setHidden(true);
  separator_->setUserInteractionEnabled(false);
  addSubview(separator_);
}

void TableViewCell::layoutSubviews() {
  const graphics::Size size = bounds().size;
  contentView_->setFrame({0, 0, size.width, size.height});
  separator_->setFrame({0, size.height - 1, size.width, 1});
  bringSubviewToFront(separator_.get());
}

void TableViewCell::showSeparator(bool shown, graphics::Color color) {
  separator_->setHidden(!shown);
  separator_->setBackgroundColor(color);
  setNeedsLayout();
}

}  // namespace ui
