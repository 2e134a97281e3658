/*
 * Supplies a screen-sized white table whose data source and delegate are this controller, held
 * weakly, and deselects any row still selected each time the screen appears.
 */
#include "platform/ui/TableViewController.h"

#include "platform/foundation/Device.h"

namespace ui {

std::shared_ptr<TableView> TableViewController::tableView() { return std::dynamic_pointer_cast<TableView>(view()); }

void TableViewController::loadView() {
  const auto device = foundation::Device::current();
  auto table = std::make_shared<TableView>(graphics::Rect(0, 0, device.screenWidth, device.screenHeight));
  table->setBackgroundColor(graphics::Color::white());
  // shared_from_this requires the controller to be owned by a shared_ptr before its view loads.
  auto self = std::dynamic_pointer_cast<TableViewController>(shared_from_this());
  table->setDataSource(std::weak_ptr<TableViewDataSource>(self));
  table->setDelegate(std::weak_ptr<TableViewDelegate>(self));
  setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto table = tableView();
  if (auto selected = table ? table->indexPathForSelectedRow() : std::nullopt) {
    table->deselectRowAtIndexPath(*selected, animated);
  }
}

}  // namespace ui
