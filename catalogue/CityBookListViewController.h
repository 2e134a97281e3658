#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "catalogue/CatalogueListLoader.h"
#include "catalogue/CatalogueScreen.h"
#include "catalogue/CityBook.h"
#include "platform/ui/TableViewController.h"

class BlurredInfoPanel;
class CityTableCell;

// One book list of the catalogue: a row for each book with its cover,
// title, author and description, and one button that downloads the book,
// reads it, or waits while it downloads or unpacks. A tapped row shows the
// description in a panel.
//
// The tab screen of newest books has `index` 0; lists of a topic, a tag or a
// search are pushed with `index` 1, the document's address and a title
// (pushList). Each row asks the download queues and the disk anew when it is
// built. Downloads, the unpacking and the loading timers hold the screen
// weakly: a popped list is never called.
class CityBookListViewController : public ui::TableViewController,
                                   public catalogue::ListScreenLoading<CityBookListViewController, CityBook> {
 public:
  CityBookListViewController();
  ~CityBookListViewController() override;

  // Makes a list for the document at `url` titled `title` and pushes it onto
  // the screen's navigation controller, animated.
  static void pushList(ui::ViewController& from, std::string title, std::string url);

  // --- Fields ---
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  const std::string& urlString() const { return urlString_; }
  void setUrlString(std::string url) { urlString_ = std::move(url); }
  const std::string& titleString() const { return titleString_; }
  void setTitleString(std::string title) { titleString_ = std::move(title); }
  const CityBookList& allBooks() const { return allBooks_; }
  void setAllBooks(CityBookList books) { allBooks_ = std::move(books); }

  // --- Life cycle ---
  void viewDidLoad() override;
  void viewDidUnload() override;

  // --- Loading (the loader's steps are ListScreenLoading's) ---
  // The spinner covers the bar as well.
  std::shared_ptr<ui::View> spinnerHost() { return catalogue::navigationOrOwnView(*this); }
  void listArrived(CityBookList books);

  // --- Bar buttons ---
  void search();

  // --- Table ---
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  // --- Rows ---
  // The book of a row the list holds now, or null.
  std::shared_ptr<CityBook> bookAt(int row) const;
  // Stores the book as the one the shelf opens next and switches to the shelf.
  void readBook(const CityBook& book);
  void downloadBook(const std::shared_ptr<CityBook>& book);
  const std::shared_ptr<BlurredInfoPanel>& infoPanel() const { return infoPanel_; }

  // 44 before the list has loaded; then 120 on a phone, 150 on a tablet.
  double rowHeight() const;

  static constexpr const char* kDefaultTitle = "书城";
  static constexpr const char* kReadTitle = "阅 读";
  static constexpr const char* kDownloadTitle = "下 载";
  static constexpr double kRowHeightBeforeLoading = 44;
  static constexpr double kPhoneRowHeight = 120;
  static constexpr double kTabletRowHeight = 150;

 private:
  class RowDownload;
  std::shared_ptr<CityBookListViewController> self();
  // Decides the row's button from the download queues and the disk.
  void decideButton(CityTableCell& cell, const std::shared_ptr<CityBook>& book);
  // The cell on screen of the book downloading from `url`, or null.
  std::shared_ptr<CityTableCell> cellShowing(const std::string& url) const;
  std::shared_ptr<RowDownload> rowDownload(const std::string& url);

  int index_ = 0;
  std::string urlString_;
  std::string titleString_;
  CityBookList allBooks_;
  // One watcher for each download this list started, alive as long as the list.
  std::map<std::string, std::shared_ptr<RowDownload>> downloads_;
  // Downloads that failed here: their rows say so until tried again.
  std::set<std::string> failedDownloads_;
  std::shared_ptr<BlurredInfoPanel> infoPanel_;
};
