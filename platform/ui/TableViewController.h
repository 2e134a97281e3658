#pragma once
#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {

// A screen whose view is a table, with the screen as the table's data
// source and delegate. Each time the screen is about to show, the row left
// selected is deselected with animation, so a row that led to another
// screen lets go when the user comes back.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  TableViewController() = default;

  // Loads the view on first use.
  std::shared_ptr<TableView> tableView();

  // A table the size of the screen.
  void loadView() override;
  void viewWillAppear(bool animated) override;

  int numberOfRowsInSection(TableView& tableView, int section) override { return 0; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) override {
    return nullptr;
  }
};

}  // namespace ui
