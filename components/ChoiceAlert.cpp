/*
 * Builds a ChoiceAlert on AlertView. The item titles become the button titles, and items_ keeps
 * the items in button order. The dismissal callback hands the pressed index to runItem().
 */
#include "components/ChoiceAlert.h"

namespace {

std::vector<std::string> titlesOf(const std::vector<ChoiceItem>& items) {
  std::vector<std::string> titles;
  for (const auto& item : items) titles.push_back(item.title);
  return titles;
}

}  // namespace

ChoiceAlert::ChoiceAlert(std::string title, std::string message, ChoiceItem cancelItem,
                         std::vector<ChoiceItem> otherItems)
    : AlertView(std::move(title), std::move(message), {}, cancelItem.title, titlesOf(otherItems)) {
  // An untitled cancel item is not stored, so items_ then begins with the first other item.
  if (!cancelItem.title.empty()) items_.push_back(std::move(cancelItem));
  for (auto& item : otherItems) items_.push_back(std::move(item));
  // The callback is the alert's own member, so `this` outlives it.
  onDismissed = [this](AlertView&, int index) { runItem(index); };
}

std::shared_ptr<ChoiceAlert> ChoiceAlert::show(std::string title, std::string message, ChoiceItem cancelItem,
                                               std::vector<ChoiceItem> otherItems) {
  auto alert = std::make_shared<ChoiceAlert>(std::move(title), std::move(message), std::move(cancelItem),
                                             std::move(otherItems));
  alert->AlertView::show();
  return alert;
}

void ChoiceAlert::runItem(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  // The action is moved out before clear() so it survives; a later dismissal or an out-of-range
  // index finds nothing to run.
  auto action = std::move(items_[static_cast<std::size_t>(index)].action);
  // What the actions hold is let go of: the alert is done.
  items_.clear();
  if (action) action();
}
