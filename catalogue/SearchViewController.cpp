/*
 * Runs the search tab: a search bar, a table of hot keywords and a tag cloud of the same keywords,
 * all fed from allZts_. viewDidLoad reads the kept keyword copy, then makes the controller the
 * table's data source and delegate and the cloud's data source. A typed search, a chosen row and a
 * tapped tag all end in doSearch, which pushes a book list for the catalogue's search address.
 * Out-of-range indexes from the table or the cloud give empty results instead of reading past the
 * list.
 */
#include "catalogue/SearchViewController.h"

#include "catalogue/CatalogueAddress.h"
#include "catalogue/CatalogueScreen.h"
#include "catalogue/CityBookListViewController.h"
#include "catalogue/HotKeywords.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"

// The cloud's interface class is registered before any view is loaded, so a cloud named in the
// interface file can be made.
SearchViewController::SearchViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {
  registerTagCloudInterfaceClass();
  declareOutlet("keywordsView", outletInto(keywordsView_));
  declareOutlet("searchBar", outletInto(searchBar_));
  declareOutlet("cloudView", outletInto(cloudView_));
}

SearchViewController::~SearchViewController() = default;

void SearchViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // A file that is missing or not a list of texts gives no keywords.
  allZts_ = catalogue::loadHotKeywords().value_or(std::vector<std::string>{});
  setTitle(kTitle);
  auto self = std::static_pointer_cast<SearchViewController>(shared_from_this());
  if (keywordsView_) {
    // The controller hands itself out as shared pointers, so it must already be owned by one when
    // the view loads.
    keywordsView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    keywordsView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  // After the keywords are read, so that the cloud shows them.
  if (cloudView_) cloudView_->setDataSource(std::static_pointer_cast<RTagCloudViewDatasource>(self));
}

void SearchViewController::viewDidUnload() {
  searchBar_.reset();
  keywordsView_.reset();
  ui::ViewController::viewDidUnload();
}

void SearchViewController::doSearch(ui::SearchBar& searchBar) {
  const std::string text = searchBar.text();
  // An empty bar pushes nothing; any other text becomes both the list's title and the search
  // address.
  if (text.empty()) return;
  CityBookListViewController::pushList(*this, foundation::format("'%@'搜索结果", text),
                                       catalogue::searchAddress(text));
}

// --- Keyword list ---

int SearchViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(allZts_.size()); }

std::shared_ptr<ui::TableViewCell> SearchViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  // A row outside the keyword list gets no cell.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(allZts_.size())) return nullptr;
  return catalogue::listRowCell(allZts_[static_cast<std::size_t>(indexPath.row)], indexPath.row);
}

void SearchViewController::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // A tap does nothing without a search bar; otherwise the keyword is put in the bar, the search
  // runs, and only then is the row deselected.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(allZts_.size()) || !searchBar_) return;
  searchBar_->setText(allZts_[static_cast<std::size_t>(indexPath.row)]);
  doSearch(*searchBar_);
  tableView.deselectRowAtIndexPath(indexPath, true);
}

// --- Search bar ---

bool SearchViewController::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
  // The scope bar and the cancel button are shown, and the bar is resized to fit them.
  searchBar.setShowsScopeBar(true);
  searchBar.sizeToFit();
  searchBar.setShowsCancelButton(true, true);
  // Every button among the bar's subviews is retitled and recoloured, not only the cancel button.
  for (const auto& view : searchBar.subviews()) {
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
      button->setTitle(kCancelTitle);
      // The grey the bar's buttons are tinted with.
      button->setTitleColor(graphics::Color::grey(0.5));
    }
  }
  return true;
}

// Leaving editing undoes what beginning did: the scope bar and the cancel button go, and the bar
// is resized again.
bool SearchViewController::searchBarShouldEndEditing(ui::SearchBar& searchBar) {
  searchBar.setShowsScopeBar(false);
  searchBar.sizeToFit();
  searchBar.setShowsCancelButton(false, true);
  return true;
}

void SearchViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) { searchBar.resignFirstResponder(); }

void SearchViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) {
  searchBar.resignFirstResponder();
  doSearch(searchBar);
}

// --- Tag cloud ---

graphics::Color SearchViewController::tagColor(int index) {
  static const graphics::Color kColours[] = {
      graphics::Color::rgb(1, 0, 0),   graphics::Color::rgb(1, 1, 0),     graphics::Color::rgb(0, 0, 1),
      graphics::Color::rgb(1, 0.5, 0), graphics::Color::rgb(0, 0, 0),     graphics::Color::rgb(0.5, 0, 0.5),
      graphics::Color::rgb(0, 1, 0)};
  // The double modulo keeps negative indexes in range: index 9 gives 2 (blue) and index -1 gives 6
  // (green).
  return kColours[((index % 7) + 7) % 7];
}

// The full keyword count is given; the cloud itself shows no more than kMostTags of them.
int SearchViewController::numberOfTags(RTagCloudView&) { return static_cast<int>(allZts_.size()); }

std::string SearchViewController::tagNameOfIndex(RTagCloudView&, int index) {
  if (index < 0 || index >= static_cast<int>(allZts_.size())) return {};
  return allZts_[static_cast<std::size_t>(index)];
}

std::optional<graphics::Color> SearchViewController::tagColorOfIndex(RTagCloudView&, int index) {
  return tagColor(index);
}

// A tapped tag searches exactly as a chosen row does: its text goes into the bar, and then
// doSearch runs.
void SearchViewController::labelClicked(const std::string& text) {
  if (!searchBar_) return;
  searchBar_->setText(text);
  doSearch(*searchBar_);
}
