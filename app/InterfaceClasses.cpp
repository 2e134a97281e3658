/*
 * Registers, by name, a factory for each class the interface files can name. The reader, tile
 * grid, tag cloud and gradient button layers register their own classes first, then the main
 * interface's window and screens are added. Each factory builds a fresh object every time a file
 * asks for that name.
 */
#include "app/InterfaceClasses.h"

#include <nlohmann/json.hpp>

#include "catalogue/CityBookListViewController.h"
#include "catalogue/RTagCloudView.h"
#include "catalogue/SearchViewController.h"
#include "catalogue/TagViewController.h"
#include "catalogue/ZhuantiViewController.h"
#include "components/GradientButton.h"
#include "components/TileGridView.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/MainInterface.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/TapDetectingWindow.h"
#include "shelf/BookListViewController.h"

namespace {

// The classes the main interface file names, beyond the toolkit's own.
void registerMainInterfaceClasses() {
  // The window factory builds the window at whatever frame the loader passes.
  ui::MainInterface::registerWindow("TapDetectingWindow", [](const graphics::Rect& frame) {
    return std::make_shared<TapDetectingWindow>(frame);
  });
  // The JSON description the loader passes is ignored; every screen is built with its default
  // constructor and sets itself up.
  ui::MainInterface::registerController("BookListViewController", [](const nlohmann::json&) {
    return std::make_shared<BookListViewController>();
  });
  // The tab of newest books: the book list with index 0.
  ui::MainInterface::registerController("CityBookListViewController", [](const nlohmann::json&) {
    return std::make_shared<CityBookListViewController>();
  });
  ui::MainInterface::registerController("ZhuantiViewController", [](const nlohmann::json&) {
    return std::make_shared<ZhuantiViewController>();
  });
  ui::MainInterface::registerController("TagViewController", [](const nlohmann::json&) {
    return std::make_shared<TagViewController>();
  });
  ui::MainInterface::registerController("SearchViewController", [](const nlohmann::json&) {
    return std::make_shared<SearchViewController>();
  });
}

}  // namespace

void registerApplicationInterfaceClasses() {
  registerReaderInterfaceClasses();
  registerTileGridInterfaceClass();
  registerTagCloudInterfaceClass();
  registerGradientButtonInterfaceClass();
  registerMainInterfaceClasses();
}
