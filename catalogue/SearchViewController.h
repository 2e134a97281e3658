#pragma once
#include <memory>
#include <string>
#include <vector>

#include "catalogue/RTagCloudView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The search tab, "搜索": a search bar for a typed keyword, the catalogue's
// hot keywords as a list and as a turning tag cloud. A search pushes the
// book list of the catalogue's answer. The keywords are read from the kept
// file each time the view loads.
class SearchViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::SearchBarDelegate,
                             public RTagCloudViewDatasource {
 public:
  explicit SearchViewController(std::string nibName = "SearchViewController");
  ~SearchViewController() override;

  const std::shared_ptr<ui::TableView>& keywordsView() const { return keywordsView_; }
  const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<RTagCloudView>& cloudView() const { return cloudView_; }
  const std::vector<std::string>& allZts() const { return allZts_; }

  void viewDidLoad() override;
  void viewDidUnload() override;

  // Pushes the list of the bar's text, unless the text is empty.
  void doSearch(ui::SearchBar& searchBar);

  // --- Keyword list ---
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  // --- Search bar ---
  bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
  bool searchBarShouldEndEditing(ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;

  // --- Tag cloud ---
  int numberOfTags(RTagCloudView& cloud) override;
  std::string tagNameOfIndex(RTagCloudView& cloud, int index) override;
  std::optional<graphics::Color> tagColorOfIndex(RTagCloudView& cloud, int index) override;
  void labelClicked(const std::string& text) override;

  // Seven colours in turn: red, yellow, blue, orange, black, purple, green.
  static graphics::Color tagColor(int index);

  static constexpr const char* kTitle = "搜索";
  static constexpr const char* kCancelTitle = "取消";

 private:
  std::shared_ptr<ui::TableView> keywordsView_;
  std::shared_ptr<ui::SearchBar> searchBar_;
  std::shared_ptr<RTagCloudView> cloudView_;
  std::vector<std::string> allZts_;
};
