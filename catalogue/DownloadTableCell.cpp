/*
 * Builds a downloaded-books row from its interface file. A private owner class binds the file's
 * four outlets to the cell's own fields, and loadContentFromInterface fills them.
 */
#include "catalogue/DownloadTableCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace {

// Interface files bind their outlets to a screen; this one stands in for the row.
class CellFileOwner : public ui::ViewController {
 public:
  // Holds references to the cell's fields, so each outlet binding writes straight into the cell
  // rather than into this owner.
  CellFileOwner(std::shared_ptr<ui::ImageView>& imgView, std::shared_ptr<ui::Label>& name,
                std::shared_ptr<ui::Label>& desc, std::shared_ptr<ui::Label>& timeLabel) {
    declareOutlet("imgView", outletInto(imgView));
    declareOutlet("name", outletInto(name));
    declareOutlet("desc", outletInto(desc));
    declareOutlet("timeLabel", outletInto(timeLabel));
  }
};

}  // namespace

DownloadTableCell::DownloadTableCell() {
  loadContentFromInterface(kInterfaceName, std::make_shared<CellFileOwner>(imgView_, name_, desc_, timeLabel_));
}

DownloadTableCell::~DownloadTableCell() = default;
