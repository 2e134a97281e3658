/*
 * Builds a shelf tile by loading the "Cell" interface file with a private file owner whose outlets
 * pass each named part to the tile's setter. The file owner is made first, in the initialiser, so
 * the load can fill the parts. A failed load is only logged.
 */
#include "shelf/Cell.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "platform/ui/ViewController.h"

namespace {

class CellFileOwner : public ui::ViewController {
 public:
  explicit CellFileOwner(Cell& cell) {
    declareOutlet("view", [&cell](std::shared_ptr<ui::View> v) { cell.setView(std::move(v)); });
    declareOutlet("thumbnail", [&cell](std::shared_ptr<ui::View> v) { cell.setThumbnail(imageView(v)); });
    // A part whose view is of another type is cast to null, so its getter returns null rather than
    // a mistyped view.
    declareOutlet("label", [&cell](std::shared_ptr<ui::View> v) { cell.setLabel(std::dynamic_pointer_cast<ui::Label>(v)); });
    declareOutlet("backgroudImage", [&cell](std::shared_ptr<ui::View> v) { cell.setBackgroudImage(imageView(v)); });
    declareOutlet("selectImg", [&cell](std::shared_ptr<ui::View> v) { cell.setSelectImg(imageView(v)); });
    declareOutlet("lastReadImage", [&cell](std::shared_ptr<ui::View> v) { cell.setLastReadImage(imageView(v)); });
  }

 private:
  static std::shared_ptr<ui::ImageView> imageView(const std::shared_ptr<ui::View>& v) {
    return std::dynamic_pointer_cast<ui::ImageView>(v);
  }
};

}  // namespace

Cell::Cell() : fileOwner_(std::make_shared<CellFileOwner>(*this)) {
  ui::registerToolkitInterfaceClasses();
  auto loaded = ui::loadInterface(kInterfaceName, *fileOwner_);
  if (!loaded.error.empty()) foundation::logError(loaded.error);
  // The file's root view is the fallback when no "view" outlet was set. With neither, the tile
  // adds nothing.
  if (!view()) setView(loaded.view);
  if (view()) addSubview(view());
}

Cell::~Cell() = default;
