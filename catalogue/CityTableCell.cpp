/*
 * Builds a book list row from its interface file. The constructor lets a throwaway owner screen
 * bind the file's five outlets straight into the cell's own fields, loads the content, and sets
 * gray selection.
 */
#include "catalogue/CityTableCell.h"

#include "components/GradientButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

CityTableCell::CityTableCell() {
  // Runs before loadContentFromInterface, so the registration is already in place when the file's
  // download button is read.
  registerGradientButtonInterfaceClass();
  // The file's outlets are the cell's parts; a stand-in owner takes them.
  auto owner = std::make_shared<ui::ViewController>();
  // The outlet names must be exactly the names the interface file uses.
  owner->declareOutlet("name", ui::ViewController::outletInto(name_));
  owner->declareOutlet("imgView", ui::ViewController::outletInto(imgView_));
  owner->declareOutlet("author", ui::ViewController::outletInto(author_));
  owner->declareOutlet("desc", ui::ViewController::outletInto(desc_));
  owner->declareOutlet("downloadButton", ui::ViewController::outletInto(downloadButton_));
  loadContentFromInterface(kInterfaceName, owner);
  setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
}

CityTableCell::~CityTableCell() = default;
