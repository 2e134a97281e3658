/*
 * Builds toolbar items through static factories that create each item with std::make_shared, so
 * weak_from_this() in sendAction can find the item's owner. Each setter except setTag stores its
 * value, then calls the change handler so the toolbar can redraw. setAction records whether a
 * target was given at all. sendAction uses that record to tell "no target" from "a target that has
 * since gone."
 */
#include "platform/ui/BarButtonItem.h"

#include <algorithm>

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style) {
  auto item = std::make_shared<BarButtonItem>();
  item->title_ = std::move(title);
  item->style_ = style;
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(graphics::Image image, Style style) {
  auto item = std::make_shared<BarButtonItem>();
  item->image_ = std::move(image);
  item->style_ = style;
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->kind_ = Kind::customView;
  item->customView_ = std::move(view);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
  auto item = std::make_shared<BarButtonItem>();
  item->kind_ = Kind::flexibleSpace;
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
  auto item = std::make_shared<BarButtonItem>();
  item->kind_ = Kind::fixedSpace;
  // Negative widths are clamped, so fixedSpace(-5) gets width 0.
  item->width_ = std::max(0.0, width);
  return item;
}

void BarButtonItem::notifyChanged() {
  if (changed_) changed_();
}

void BarButtonItem::setTitle(std::string title) {
  title_ = std::move(title);
  notifyChanged();
}

void BarButtonItem::setImage(graphics::Image image) {
  image_ = std::move(image);
  notifyChanged();
}

void BarButtonItem::setStyle(Style style) {
  style_ = style;
  notifyChanged();
}

void BarButtonItem::setWidth(double width) {
  width_ = std::max(0.0, width);
  notifyChanged();
}

void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  notifyChanged();
}

void BarButtonItem::setAction(std::weak_ptr<void> target, std::string actionName, Action action) {
  const std::weak_ptr<void> none;
  // Neither owner_before comparison holds only when the target shares ownership with an empty
  // weak_ptr, meaning no target was given. A weak_ptr taken from an object that has since expired
  // still has an owner, so it counts as a target. lock() alone could not tell these two cases
  // apart.
  hasTarget_ = target.owner_before(none) || none.owner_before(target);
  target_ = std::move(target);
  actionName_ = std::move(actionName);
  action_ = std::move(action);
}

void BarButtonItem::sendAction() {
  if (!enabled_ || !action_) return;
  const auto target = target_.lock();
  if (hasTarget_ && !target) return;
  // Holds the item for the length of the call when a shared_ptr owns it, in case the action drops
  // the last outside reference.
  const auto keepAlive = weak_from_this().lock();
  const Action action = action_;  // the action may replace itself
  action(*this);
}

}  // namespace ui
