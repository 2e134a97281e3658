/*
 * Shows one catalogue book list in a table. Its loader fetches the list; each row shows a book
 * with a button that reads, waits or downloads, according to the download queues and what is on
 * disk, and tapping a row shows the book's description in an info panel. Downloads started here
 * report to one RowDownload per URL, which updates the visible row's button and reloads the table
 * when the download fails, is cancelled, restarts or is unpacked. URLs whose download failed are
 * remembered, so their rows keep the error title until the book is downloaded again. The list is
 * the newest books at index 0 and the given URL otherwise.
 */
#include "catalogue/CityBookListViewController.h"

#include "catalogue/BookUnpacker.h"
#include "catalogue/CatalogueAddress.h"
#include "catalogue/CityTableCell.h"
#include "catalogue/DownloadObserver.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/DownloadStore.h"
#include "components/BlurredInfoPanel.h"
#include "components/GradientButton.h"
#include "components/RemoteImageCache.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

using catalogue::DownloadedBookState;

// What one download this list started shows: on the row of its book while
// that row is on screen, and in the rows rebuilt when it ends.
class CityBookListViewController::RowDownload : public catalogue::DownloadObserver {
 public:
  RowDownload(std::weak_ptr<CityBookListViewController> screen, std::string url)
      : screen_(std::move(screen)), url_(std::move(url)) {}

  // Only a row on screen is touched; a row scrolled away takes its state from decideButton when it
  // is rebuilt.
  void downloadStarted() override {
    if (auto button = rowButton()) button->setEnabled(false);
  }
  void downloadButtonTitleChanged(const std::string& title) override {
    if (auto button = rowButton()) button->setTitle(title);
  }
  void downloadFailed(const std::string& title) override {
    auto screen = screen_.lock();
    if (!screen) return;
    // Recorded before the reload, so that decideButton gives this book's row the error title.
    screen->failedDownloads_.insert(url_);
    if (auto button = rowButton()) button->setTitle(title);
    screen->tableView()->reloadData();
  }
  void downloadCancelled(const std::string& title) override {
    if (auto button = rowButton()) button->setTitle(title);
    // The visible button gets the title first, then every row is rebuilt from the queues.
    reloadRows();
  }
  void downloadRestarted() override { reloadRows(); }
  void booksUnpacked() override { reloadRows(); }

 private:
  std::shared_ptr<GradientButton> rowButton() const {
    auto screen = screen_.lock();
    // Empty when the screen is gone or the book's row is off screen.
    auto cell = screen ? screen->cellShowing(url_) : nullptr;
    return cell ? cell->downloadButton() : nullptr;
  }
  void reloadRows() {
    if (auto screen = screen_.lock()) screen->tableView()->reloadData();
  }

  std::weak_ptr<CityBookListViewController> screen_;
  std::string url_;
};

CityBookListViewController::CityBookListViewController() = default;

CityBookListViewController::~CityBookListViewController() = default;

// Valid only once the screen is owned by a shared_ptr.
std::shared_ptr<CityBookListViewController> CityBookListViewController::self() {
  return std::static_pointer_cast<CityBookListViewController>(shared_from_this());
}

void CityBookListViewController::pushList(ui::ViewController& from, std::string title, std::string url) {
  auto* navigation = from.navigationController();
  if (!navigation) return;
  auto list = std::make_shared<CityBookListViewController>();
  list->setTitleString(std::move(title));
  // Index 1 makes the loader's address the given URL rather than the newest-books address.
  list->setIndex(1);
  list->setUrlString(std::move(url));
  navigation->pushViewController(list, true);
}

// --- Life cycle ---

void CityBookListViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  // Reading a list keeps the screen awake; the shelf lets it sleep again.
  ui::Application::shared().setIdleTimerDisabled(true);
  catalogue::connectLoader(*loader_, self());
  // The index and URL are copied now, so later changes to them don't reach the loader; at index 0
  // the newest-books address is formed anew at each load, on the worker.
  loader_->address = [index = index_, url = urlString_] { return index == 0 ? catalogue::newestBooksAddress() : url; };

  std::weak_ptr<CityBookListViewController> weak = self();
  auto* tabs = tabBarController();
  // With no tab bar the selected index is the largest size_t, which matches no tab: no refresh
  // button, but a search button.
  const std::size_t selected = tabs ? tabs->selectedIndex() : static_cast<std::size_t>(-1);
  if (selected == catalogue::kNewestTab) {
    navigationItem().setLeftView(catalogue::barButton("刷新", 50, true, [weak] {
      if (auto screen = weak.lock()) screen->refresh();
    }));
    // Only the screen with a refresh button tells a failed load to refresh.
    loader_->failureTip = catalogue::kLoadFailedRefreshTip;
  }
  // The search tab's own list gets no button leading back to search.
  if (selected != catalogue::kSearchTab) {
    navigationItem().setRightView(catalogue::barButton("搜索", 60, false, [weak] {
      if (auto screen = weak.lock()) screen->search();
    }));
  }
  setTitle(titleString_.empty() ? kDefaultTitle : titleString_);
  // Last, because it shows the spinner and starts the worker at once, so the callbacks and the
  // address must already be set.
  loader_->load();
}

void CityBookListViewController::viewDidUnload() {
  // Only the model goes; the loader keeps its callbacks, so a list that arrives later is still
  // taken.
  allBooks_.clear();
  ui::TableViewController::viewDidUnload();
}

// --- Loading ---

void CityBookListViewController::listArrived(CityBookList books) {
  // The loader hands over only its current load's list, so a stale list never replaces this one.
  allBooks_ = std::move(books);
  tableView()->reloadData();
}

void CityBookListViewController::search() { catalogue::selectTab(*this, catalogue::kSearchTab); }

// --- Table ---

double CityBookListViewController::rowHeight() const {
  if (!xmlLoaded()) return kRowHeightBeforeLoading;
  return foundation::Device::isTablet() ? kTabletRowHeight : kPhoneRowHeight;
}

int CityBookListViewController::numberOfRowsInSection(ui::TableView&, int) {
  // Zero while a load is under way, even when an earlier list is still held.
  return xmlLoaded() ? static_cast<int>(allBooks_.size()) : 0;
}

std::optional<double> CityBookListViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  return rowHeight();
}

std::shared_ptr<CityBook> CityBookListViewController::bookAt(int row) const {
  // Any row while loading, or a row outside the list, gives no book; callers then make no cell or
  // do nothing.
  if (!xmlLoaded() || row < 0 || row >= static_cast<int>(allBooks_.size())) return nullptr;
  return allBooks_[static_cast<std::size_t>(row)];
}

std::shared_ptr<ui::TableViewCell> CityBookListViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                      ui::IndexPath indexPath) {
  auto book = bookAt(indexPath.row);
  if (!book) return nullptr;
  auto cell = std::make_shared<CityTableCell>();
  if (cell->imgView()) {
    RemoteImageCache::shared().setImageFromUrl(cell->imgView(), book->image(),
                                               graphics::Image::named("placeholder.jpg"));
  }
  if (auto name = cell->name()) {
    name->setFont(graphics::Font::named(catalogue::kListFontName, catalogue::kListFontSize));
    name->setText(book->name());
  }
  if (auto desc = cell->desc()) desc->setText(book->desc());
  if (auto author = cell->author()) author->setText(book->author());
  cell->setBackgroundView(catalogue::alternateRowBackground(indexPath.row));
  // Decided after the labels are filled, from the download queues as they stand when the row is
  // built.
  decideButton(*cell, book);
  return cell;
}

void CityBookListViewController::decideButton(CityTableCell& cell, const std::shared_ptr<CityBook>& book) {
  auto button = cell.downloadButton();
  if (!button) return;
  const std::string& url = book->url();
  // Queued or running: the button waits as the interface file has it.
  if (!url.empty() && catalogue::isDownloading(url)) {
    button->setEnabled(false);
    return;
  }
  const bool listed = !url.empty() && catalogue::isListedAsDownloaded(url);
  // A name that fails isSafePathComponent is treated as a missing book: its entry is removed below
  // and the download button returns.
  if (listed && foundation::isSafePathComponent(book->name())) {
    switch (catalogue::downloadedBookState(book->name())) {
      case DownloadedBookState::readable: {
        button->setTitle(kReadTitle);
        button->setBackgroundImage(catalogue::stretchedFromMiddle(graphics::Image::named("readbtn_bg.png")));
        button->titleLabel()->setFont(graphics::Font::systemFont(12));
        button->setTitleColor(graphics::Color::black());
        std::weak_ptr<CityBookListViewController> weak = self();
        // The handler holds the book itself, so it still reads the right book after the list is
        // replaced.
        button->handleControlEvent(ui::ControlEvent::touchUpInside, [weak, book] {
          if (auto screen = weak.lock()) screen->readBook(*book);
        });
        return;
      }
      case DownloadedBookState::unpacking:
        button->setTitle(catalogue::kUnpackingTitle);
        button->setEnabled(false);
        return;
      case DownloadedBookState::missing:
        // Listed, but nothing on disk: the entry is dropped below.
        break;
    }
  }
  // No book on disk and none on the way: the entry goes, and only then is the store written.
  if (listed) {
    auto downloaded = catalogue::downloadedQueue();
    // The queue is copied, edited and stored back whole.
    downloaded.erase(url);
    catalogue::storeDownloadedQueue(std::move(downloaded));
    foundation::UserDefaults::standard().synchronize();
  }
  // The error title lasts for a URL until downloadBook clears it at the next tap.
  button->setTitle(failedDownloads_.contains(url) ? catalogue::kDownloadErrorTitle : kDownloadTitle);
  button->setBackgroundImage(catalogue::stretchedFromMiddle(graphics::Image::named("downloadbtn_bg.png")));
  button->titleLabel()->setFont(graphics::Font::systemFont(12));
  button->setTitleColor(graphics::Color::black());
  std::weak_ptr<CityBookListViewController> weak = self();
  button->handleControlEvent(ui::ControlEvent::touchUpInside, [weak, book] {
    if (auto screen = weak.lock()) screen->downloadBook(book);
  });
}

void CityBookListViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  auto book = bookAt(indexPath.row);
  if (!book) return;
  auto* navigation = navigationController();
  // The panel is kept in infoPanel_, replacing any earlier one.
  infoPanel_ = BlurredInfoPanel::showOver(navigation ? navigation->view() : view(),
                                          foundation::format("《%@》简介", book->name()), book->desc());
}

// --- Rows ---

std::shared_ptr<CityTableCell> CityBookListViewController::cellShowing(const std::string& url) const {
  // Empty when the view is not a table.
  auto table = std::dynamic_pointer_cast<ui::TableView>(const_cast<CityBookListViewController*>(this)->view());
  if (!table) return nullptr;
  for (const auto& path : table->indexPathsForVisibleRows()) {
    auto book = bookAt(path.row);
    // When two visible rows share a URL, only the upper one is returned.
    if (book && book->url() == url) return std::dynamic_pointer_cast<CityTableCell>(table->cellForRowAtIndexPath(path));
  }
  return nullptr;
}

std::shared_ptr<CityBookListViewController::RowDownload> CityBookListViewController::rowDownload(const std::string& url) {
  // One watcher per URL, made on the first download and reused for every later one while the
  // screen lives.
  auto& watcher = downloads_[url];
  if (!watcher) watcher = std::make_shared<RowDownload>(self(), url);
  return watcher;
}

void CityBookListViewController::downloadBook(const std::shared_ptr<CityBook>& book) {
  // Cleared first, so a restarted download's row no longer shows the error title.
  failedDownloads_.erase(book->url());
  catalogue::DownloadQueue::shared().download(*book, rowDownload(book->url()));
}

void CityBookListViewController::readBook(const CityBook& book) {
  auto& store = foundation::UserDefaults::standard();
  // The book's name and the download flag are written and synchronized before the tab switch, so
  // the shelf finds them when it shows.
  store.set(catalogue::kCurrentBookKey, book.name());
  store.set(catalogue::kFromDownloadKey, true);
  store.synchronize();
  catalogue::selectTab(*this, catalogue::kShelfTab);
}
