/*
 * Builds a tag tile by loading the interface file "TagCell" through its own view controller, which
 * receives the file's outlets, then places the loaded view inside the tile.
 */
#include "catalogue/TagCell.h"

#include "components/GradientButton.h"
#include "platform/foundation/Log.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/ViewController.h"

TagCell::TagCell() : fileOwner_(std::make_shared<ui::ViewController>()) {
  registerGradientButtonInterfaceClass();
  setFrame({});
  fileOwner_->declareOutlet("view", [this](std::shared_ptr<ui::View> v) { setView(std::move(v)); });
  fileOwner_->declareOutlet("button", ui::ViewController::outletInto(button_));
  auto loaded = ui::loadInterface(kInterfaceName, *fileOwner_);
  if (!loaded.error.empty()) foundation::logError("interface file " + loaded.error);
  // When the file binds no "view" outlet, the loaded top-level view is used; if loading failed, no
  // subview is added and button() stays null.
  if (!view()) setView(loaded.view);
  if (view()) addSubview(view());
}

TagCell::~TagCell() = default;
