/*
 * Shows the recommended topics as table rows. A shared list loader fetches them, and listArrived
 * stores them and reloads the table. topicAt checks each row index against the list held now, so
 * the cell and tap handlers both go through it. A tap pushes that topic's book list.
 */
#include "catalogue/ZhuantiViewController.h"

#include "catalogue/CatalogueAddress.h"
#include "catalogue/CityBookListViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"

ZhuantiViewController::ZhuantiViewController() = default;

ZhuantiViewController::~ZhuantiViewController() = default;

void ZhuantiViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  setTitle(kTitle);
  // The refresh and search buttons hold only a weak pointer, so they never keep the screen alive.
  auto self = std::static_pointer_cast<ZhuantiViewController>(shared_from_this());
  catalogue::connectLoader(*loader_, self);
  loader_->address = [] { return catalogue::allTopicsAddress(); };
  std::weak_ptr<ZhuantiViewController> weak = self;
  navigationItem().setLeftView(catalogue::barButton("刷新", 50, true, [weak] {
    if (auto screen = weak.lock()) screen->refresh();
  }));
  loader_->failureTip = catalogue::kLoadFailedRefreshTip;
  navigationItem().setRightView(catalogue::barButton("搜索", 50, true, [weak] {
    if (auto screen = weak.lock()) screen->search();
  }));
  loader_->load();
}

void ZhuantiViewController::viewDidUnload() {
  allZts_.clear();
  ui::TableViewController::viewDidUnload();
}

void ZhuantiViewController::listArrived(ZhuanTiList topics) {
  allZts_ = std::move(topics);
  // The table is reloaded only after the new list is stored, so the row count and cells come from
  // the same list.
  tableView()->reloadData();
}

void ZhuantiViewController::search() { catalogue::selectTab(*this, catalogue::kSearchTab); }

double ZhuantiViewController::rowHeight() { return foundation::Device::isTablet() ? 60 : 44; }

int ZhuantiViewController::numberOfRowsInSection(ui::TableView&, int) {
  // No rows are shown until the list has loaded.
  return xmlLoaded() ? static_cast<int>(allZts_.size()) : 0;
}

std::optional<double> ZhuantiViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  return rowHeight();
}

std::shared_ptr<ZhuanTi> ZhuantiViewController::topicAt(int row) const {
  // Rejects negative rows and rows past the end, so a 3-topic list gives null for row 3.
  if (!xmlLoaded() || row < 0 || row >= static_cast<int>(allZts_.size())) return nullptr;
  return allZts_[static_cast<std::size_t>(row)];
}

std::shared_ptr<ui::TableViewCell> ZhuantiViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                ui::IndexPath indexPath) {
  auto topic = topicAt(indexPath.row);
  // A row with no topic gives a null cell.
  return topic ? catalogue::listRowCell(topic->name(), indexPath.row) : nullptr;
}

void ZhuantiViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  // A tap while a refresh is under way names a row the new list may not have.
  auto topic = topicAt(indexPath.row);
  if (!topic) return;
  // The topic's name becomes the title, but the address is built from its zid, not its name.
  CityBookListViewController::pushList(*this, topic->name(), catalogue::topicBooksAddress(topic->zid()));
}
