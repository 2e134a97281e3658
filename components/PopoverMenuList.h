#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"

class PopoverPanel;

// The content of a menu panel: its title over a list of items, one row each;
// a tap on a row tells the panel which item was chosen.
class PopoverMenuList : public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public std::enable_shared_from_this<PopoverMenuList> {
 public:
  PopoverMenuList(const std::shared_ptr<PopoverPanel>& panel, std::string title, std::vector<std::string> items);

  const std::vector<std::string>& items() const { return items_; }
  // The title and the list, no higher than `maximumHeight`; the list scrolls
  // when its rows need more.
  std::shared_ptr<ui::View> makeView(double maximumHeight);

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  static constexpr double kTitleHeight = 34;
  static constexpr double kRowHeight = 44;
  static constexpr double kMinimumWidth = 180;
  static constexpr double kMaximumWidth = 280;

 private:
  std::weak_ptr<PopoverPanel> panel_;
  std::string title_;
  std::vector<std::string> items_;
};
