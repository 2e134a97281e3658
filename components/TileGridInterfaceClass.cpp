/*
 * Registers TileGridView with the interface registry as a kind of TableView. It also adds a
 * gridDelegate property that accepts only "owner" and makes the owning screen the delegate,
 * provided that screen implements TileGridDelegate.
 */
#include <nlohmann/json.hpp>

#include "components/TileGridView.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "platform/ui/ViewController.h"

void registerTileGridInterfaceClass() {
  // The function-local static runs the lambda once, so repeated calls register nothing twice.
  static const bool once = [] {
    ui::registerToolkitInterfaceClasses();
    auto& registry = ui::InterfaceRegistry::shared();
    registry.registerClass("TileGridView", "TableView", [] { return std::make_shared<TileGridView>(); });
    registry.registerProperty<TileGridView>(
        "TileGridView", "gridDelegate", [](TileGridView& grid, const nlohmann::json& j, ui::InterfaceLoadContext& c) {
          if (j != "owner") return c.fail("gridDelegate can only be \"owner\"");
          // The owner is turned into a shared pointer so it can be cast; a missing owner or one of
          // another type fails the load.
          auto delegate = c.owner ? std::dynamic_pointer_cast<TileGridDelegate>(c.owner->weak_from_this().lock()) : nullptr;
          if (!delegate) return c.fail("the owner is no tile grid delegate");
          grid.setGridDelegate(delegate);
          return true;
        });
    return true;
  }();
  (void)once;
}
