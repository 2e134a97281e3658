#pragma once
#include <memory>
#include <string>
#include <vector>

#include "components/ChoiceItem.h"
#include "platform/ui/AlertView.h"

// An alert whose buttons carry their own actions: the cancel item is button
// 0, the other items follow in order. The chosen item's action runs once
// the alert is gone from the screen; the actions are let go of then.
class ChoiceAlert : public ui::AlertView {
 public:
  ChoiceAlert(std::string title, std::string message, ChoiceItem cancelItem, std::vector<ChoiceItem> otherItems);

  using AlertView::show;
  // Made and shown over the key window in one call.
  static std::shared_ptr<ChoiceAlert> show(std::string title, std::string message, ChoiceItem cancelItem,
                                           std::vector<ChoiceItem> otherItems);

 private:
  void runItem(int index);

  std::vector<ChoiceItem> items_;  // by button index
};
