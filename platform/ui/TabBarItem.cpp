/*
 * Each setter stores its value and calls the change handler so the controller rebuilds the bar's
 * items; title and badge skip it when unchanged, images always notify.
 */
#include "platform/ui/TabBarItem.h"

namespace ui {

void TabBarItem::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  notifyChanged();
}

void TabBarItem::setImage(graphics::Image image) {
  image_ = std::move(image);
  notifyChanged();
}

void TabBarItem::setSelectedImage(graphics::Image image) {
  selectedImage_ = std::move(image);
  notifyChanged();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
  if (value == badgeValue_) return;
  badgeValue_ = std::move(value);
  notifyChanged();
}

}  // namespace ui
