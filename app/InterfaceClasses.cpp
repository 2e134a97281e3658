#include "app/InterfaceClasses.h"

#include <nlohmann/json.hpp>

#include "app/PlaceholderScreen.h"
#include "catalogue/RTagCloudView.h"
#include "components/TileGridView.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/MainInterface.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/TapDetectingWindow.h"
#include "shelf/BookListViewController.h"

namespace {

// The classes the main interface file names, beyond the toolkit's own.
void registerMainInterfaceClasses() {
  ui::MainInterface::registerWindow("TapDetectingWindow", [](const graphics::Rect& frame) {
    return std::make_shared<TapDetectingWindow>(frame);
  });
  ui::MainInterface::registerController("BookListViewController", [](const nlohmann::json&) {
    return std::make_shared<BookListViewController>();
  });
  ui::MainInterface::registerController("PlaceholderScreen", [](const nlohmann::json& node) {
    const auto title = ui::interface_values::textMember(node, "title", "");
    const auto note = ui::interface_values::textMember(node, "note", "");
    return title && note ? std::make_shared<PlaceholderScreen>(*title, *note) : nullptr;
  });
}

}  // namespace

void registerApplicationInterfaceClasses() {
  registerReaderInterfaceClasses();
  registerTileGridInterfaceClass();
  registerTagCloudInterfaceClass();
  registerMainInterfaceClasses();
}
