/*
 * Shows the catalogue's tags in a tile grid. A shared list loader fetches the tags, and
 * listArrived stores them and reloads the grid. The grid delegate methods then map each row and
 * column to a tag through tagAt. A tap pushes that tag's book list.
 */
#include "catalogue/TagViewController.h"

#include "catalogue/CatalogueAddress.h"
#include "catalogue/CityBookListViewController.h"
#include "catalogue/TagCell.h"
#include "platform/ui/InterfaceFile.h"
#include "components/GradientButton.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/foundation/Format.h"
#include "reader/UserProfile.h"

TagViewController::TagViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {
  registerTileGridInterfaceClass();
  declareOutlet("tableView", outletInto(tableView_));
}

TagViewController::~TagViewController() = default;

void TagViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The bar buttons capture only a weak pointer, so they do not keep the screen alive; a tap after
  // the screen is gone does nothing.
  auto self = std::static_pointer_cast<TagViewController>(shared_from_this());
  catalogue::connectLoader(*loader_, self);
  // The address is a function, so it is worked out again on each load.
  loader_->address = [] { return catalogue::allTagsAddress(); };
  std::weak_ptr<TagViewController> weak = self;
  navigationItem().setLeftView(catalogue::barButton("刷新", 50, true, [weak] {
    if (auto screen = weak.lock()) screen->refresh();
  }));
  loader_->failureTip = catalogue::kLoadFailedRefreshTip;
  navigationItem().setRightView(catalogue::barButton("搜索", 60, false, [weak] {
    if (auto screen = weak.lock()) screen->search();
  }));
  setTitle(kTitle);
  // The grid is resized to the view's bounds at load and again at each appearance, because the
  // view may change size in between.
  fitGridToView();
  loader_->load();
}

void TagViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  fitGridToView();
}

void TagViewController::viewDidUnload() {
  // Both are dropped here, so fitGridToView and listArrived check for a null grid before using it.
  tableView_.reset();
  allTags_.clear();
  ui::ViewController::viewDidUnload();
}

void TagViewController::fitGridToView() {
  if (tableView_ && isViewLoaded()) tableView_->setFrame(view()->bounds());
}

void TagViewController::listArrived(TagList tags) {
  allTags_ = std::move(tags);
  if (tableView_) tableView_->reloadData();
}

void TagViewController::search() { catalogue::selectTab(*this, catalogue::kSearchTab); }

// --- The grid ---

int TagViewController::columnsForDevice() { return foundation::Device::isTablet() ? 4 : 3; }

// Until the list has loaded the grid shows no tiles, even if a stale list is still held.
int TagViewController::tileCount(TileGridView&) { return xmlLoaded() ? static_cast<int>(allTags_.size()) : 0; }
int TagViewController::columnCount(TileGridView&) { return columnsForDevice(); }
double TagViewController::columnWidth(TileGridView&, int) { return foundation::Device::isTablet() ? 172 : 100; }
double TagViewController::rowHeight(TileGridView&, int) { return foundation::Device::isTablet() ? 90 : 50; }

std::shared_ptr<Tag> TagViewController::tagAt(int row, int column) const {
  const int columns = columnsForDevice();
  if (!xmlLoaded() || row < 0 || column < 0 || column >= columns) return nullptr;
  // Tags fill the grid row by row: on a phone (3 columns) row 2, column 1 is index 7, and on a
  // tablet (4 columns) it is index 9. Slots past the end of a partial last row give null.
  const std::size_t index = static_cast<std::size_t>(row) * columns + column;
  return index < allTags_.size() ? allTags_[index] : nullptr;
}

std::shared_ptr<TileGridCell> TagViewController::tileAt(TileGridView& grid, int row, int column) {
  // A reused tile that is not a TagCell casts to null, and a fresh one is made.
  auto cell = std::dynamic_pointer_cast<TagCell>(grid.dequeueReusableTile());
  if (!cell) cell = std::make_shared<TagCell>();
  auto tag = tagAt(row, column);
  if (!tag || !cell->button()) return cell;
  auto& button = *cell->button();
  button.setBackgroundImage(catalogue::stretchedFromMiddle(graphics::Image::named("tagbtn_bg.png")));
  button.setTitleColor(graphics::Color::black());
  button.setTitle(tag->name());
  return cell;
}

void TagViewController::didSelectTile(TileGridView&, int row, int column, graphics::Point) {
  // A tap while a refresh is under way names a place the new list may not have.
  auto tag = tagAt(row, column);
  if (!tag) return;
  UserProfile::setShouldReload(true);
  // The tag's name is both the pushed list's title and the key in its book list address.
  CityBookListViewController::pushList(*this, foundation::format("%@", tag->name()),
                                       catalogue::tagBooksAddress(tag->name()));
}
