/*
 * Each setter stores its value and calls the change handler, so the bar showing the item is
 * rebuilt. Title and back-button flag skip unchanged values; the view setters notify even for the
 * same pointer.
 */
#include "platform/ui/NavigationItem.h"

namespace ui {

void NavigationItem::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  notifyChanged();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  notifyChanged();
}

void NavigationItem::setLeftView(std::shared_ptr<View> view) {
  leftView_ = std::move(view);
  notifyChanged();
}

void NavigationItem::setRightView(std::shared_ptr<View> view) {
  rightView_ = std::move(view);
  notifyChanged();
}

void NavigationItem::setHidesBackButton(bool hides) {
  if (hides == hidesBackButton_) return;
  hidesBackButton_ = hides;
  notifyChanged();
}

}  // namespace ui
