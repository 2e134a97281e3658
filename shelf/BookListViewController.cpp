/*
 * Runs the bookshelf screen: a tile grid fed by contents_, where tapping a book opens it and, in
 * editing mode, toggles its selection. The constructor registers interface classes and binds
 * outlets and actions. viewDidLoad builds the bar buttons and attaches the long press. Each
 * appearance resets the status bar, editing mode and navigation bar, refreshes the book list after
 * the first time, opens a book the download flow asked for, and starts unpacking archives. Opening
 * goes through shelf::openBookForReading, and may unpack first behind a spinner. lastOverlay_
 * holds the latest tip or spinner so that disappearing or a finished unpack can hide it.
 */
#include "shelf/BookListViewController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "catalogue/BookUnpacker.h"
#include "catalogue/DownloadViewController.h"
#include "components/TipOverlay.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/UserProfile.h"
#include "shelf/BookOpener.h"
#include "shelf/ReaderChoice.h"
#include "shelf/Cell.h"

namespace {
// The y the navigation bar is moved back to when a screen that hid it has moved it.
constexpr double kNavigationBarTop = 20.0;
// The platform's brown and dark text colours.
const graphics::Color kDownloadedTitleColor = graphics::Color::rgb(0.6, 0.4, 0.2);
const graphics::Color kBuiltInTitleColor = graphics::Color::black();
}  // namespace

BookListViewController::BookListViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {
  // Registered as each screen is built, before its view is loaded.
  registerTileGridInterfaceClass();
  registerReaderInterfaceClasses();
  declareOutlet("tableView", [this](std::shared_ptr<ui::View> v) { tableView_ = std::dynamic_pointer_cast<TileGridView>(v); });
  declareOutlet("editingModeButton",
                [this](std::shared_ptr<ui::View> v) { editingModeButton_ = std::dynamic_pointer_cast<ui::Button>(v); });
  // The action view is kept as a plain view, with no cast.
  declareOutlet("actionView", [this](std::shared_ptr<ui::View> v) { actionView_ = std::move(v); });
  // Controls of the interface file run these only while the screen lives.
  declareAction("appsetting_clicked:", [this](ui::View* sender) { appsetting_clicked(sender); });
  declareAction("showDownloads:", [this](ui::View* sender) { showDownloads(sender); });
  declareAction("exitEditingMode:", [this](ui::View* sender) { exitEditingMode(sender); });
  declareAction("showOrHideActionView:", [this](ui::View* sender) { showOrHideActionView(sender); });
}

BookListViewController::~BookListViewController() = default;

// --- Life cycle ---

void BookListViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Each view load starts out not moving books, and records "isBackFromReading" as false.
  isMovingBooks_ = false;
  auto& store = foundation::UserDefaults::standard();
  store.set("isBackFromReading", foundation::Value(false));
  store.synchronize();
  setTitle("书架");
  buildLeftButton();
  buildRightButton();
  buildNaviButton();
  // The shelf image is tiled as a pattern behind the grid.
  if (tableView_) tableView_->setBackgroundColor(graphics::Fill::pattern(graphics::Image::named("bookshelf04.png")));
  fitGridToView();
  attachLongPress();
}

// Interface files hold no gesture recognizers: the grid's long press is attached here.
void BookListViewController::attachLongPress() {
  if (!tableView_) return;
  auto weak = weakSelf();
  // The recognizer captures only a weak reference, so the grid holding it does not keep this
  // screen alive.
  longPress_ = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (auto screen = weak.lock()) screen->longPress(recognizer);
  });
  tableView_->addGestureRecognizer(longPress_);
}

void BookListViewController::viewWillAppear(bool animated) {
  auto& application = ui::Application::shared();
  application.setStatusBarHidden(false, true);
  // The catalogue's book lists keep the screen awake; the shelf lets it sleep again.
  application.setIdleTimerDisabled(false);
  // Editing mode is switched off before the bar buttons are rebuilt, so the buttons match a
  // non-editing shelf.
  setEditingMode(false);
  buildLeftButton();
  buildRightButton();
  ui::ViewController::viewWillAppear(animated);

  if (auto* navigation = navigationController()) {
    navigation->setNavigationBarHidden(false);
    // The reader hides the status bar and the navigation bar; the bar may come back at the top.
    const auto& bar = navigation->navigationBar();
    graphics::Rect frame = bar->frame();
    // The frame is set only when its y differs, so an unchanged bar is left untouched.
    if (frame.origin.y != kNavigationBarTop) {
      frame.origin.y = kNavigationBarTop;
      bar->setFrame(frame);
    }
  }

  fitGridToView();
  // The first appearance finds the list just built by the loading layout.
  if (hasAppeared_) contents_.dropAllBooks();
  hasAppeared_ = true;
  if (tableView_) tableView_->reloadData();
  // An empty list shows a tip over the empty grid.
  if (contents_.allBooks().empty()) showTips(kEmptyShelfTip);

  // Opened as asked, without the reload flag: the reader keeps its stored place.
  if (auto asked = shelf::takeBookToOpenFromDownload()) gotoReadViewWithBook(asked);

  startUnpacking();
}

void BookListViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // Hides whichever tip or spinner was shown last.
  if (lastOverlay_) lastOverlay_->hide(true);
}

void BookListViewController::viewDidUnload() {
  editingModeButton_.reset();
  actionView_.reset();
  ui::ViewController::viewDidUnload();
  contents_.dropAllBooks();
  // With hasAppeared_ false again, the next appearance keeps the list that the next load's layout
  // builds.
  hasAppeared_ = false;
  contents_.dropSelectedBooks();
}

// The grid keeps its top from the interface file (the menu's strip lies above it) and fills the rest.
void BookListViewController::fitGridToView() {
  if (!tableView_ || !isViewLoaded()) return;
  const graphics::Size size = view()->bounds().size;
  // The top is clamped to the view's height, so the grid's height is never negative. A 480-high
  // view with the grid at y 44 gives a grid 436 high.
  const double top = std::clamp(tableView_->frame().origin.y, 0.0, size.height);
  tableView_->setFrame({0, top, size.width, size.height - top});
}

void BookListViewController::startUnpacking() {
  auto weak = weakSelf();
  // A run that handled an archive brings its book onto the shelf at once; the
  // books chosen in editing mode stay chosen.
  catalogue::BookUnpacker::shared().unzipBooksInCaches([weak] {
    // The callback does nothing once the screen is gone or its view has unloaded.
    auto screen = weak.lock();
    if (!screen || !screen->isViewLoaded()) return;
    screen->contents_.rebuildKeepingSelection();
    if (screen->tableView_) screen->tableView_->reloadData();
  });
}

// --- The grid ---

int BookListViewController::columnsForDevice() { return foundation::Device::isTablet() ? 4 : 3; }
double BookListViewController::columnWidthForDevice() { return foundation::Device::isTablet() ? 180.0 : 105.0; }
double BookListViewController::rowHeightForDevice() { return foundation::Device::isTablet() ? 240.0 : 139.0; }

int BookListViewController::tileCount(TileGridView&) { return static_cast<int>(contents_.allBooks().size()); }
int BookListViewController::columnCount(TileGridView&) { return columnsForDevice(); }
double BookListViewController::columnWidth(TileGridView&, int) { return columnWidthForDevice(); }
double BookListViewController::rowHeight(TileGridView&, int) { return rowHeightForDevice(); }

std::shared_ptr<Book> BookListViewController::bookAt(int row, int column) {
  const auto& books = contents_.allBooks();
  if (row < 0 || column < 0 || column >= columnsForDevice()) return nullptr;
  // Tiles are laid out row by row: on a phone, row 2 column 1 is book 7.
  const std::size_t index = static_cast<std::size_t>(row) * columnsForDevice() + column;
  return index < books.size() ? books[index] : nullptr;
}

std::shared_ptr<TileGridCell> BookListViewController::tileAt(TileGridView& grid, int row, int column) {
  // A reused tile that is not a Cell is replaced by a new Cell.
  auto cell = std::dynamic_pointer_cast<Cell>(grid.dequeueReusableTile());
  if (!cell) cell = std::make_shared<Cell>();
  auto book = bookAt(row, column);
  // A place past the last book gets the cell back without any book applied.
  if (!book) return cell;

  if (auto mark = cell->lastReadImage()) {
    // Compares the title with the stored tag from UserProfile::bookTag(), not the class-level one,
    // to mark the last book read.
    mark->setImage(book->bookTitle() == UserProfile::bookTag() ? graphics::Image::named("last_read.png") : graphics::Image());
  }
  if (auto shadow = cell->backgroudImage()) shadow->setImage(graphics::Image::named("bookshadow02.png"));
  const bool selected = contents_.isSelected(book);
  if (auto mark = cell->selectImg()) {
    if (isEditingMode_) {
      mark->setAlpha(1.0);
      mark->setImage(graphics::Image::named(selected ? "book_selected.png" : "book_select.png"));
    } else {
      // Outside editing mode, the selection mark is hidden by alpha rather than by dropping its
      // image.
      mark->setAlpha(0.0);
    }
  }
  if (auto label = cell->label()) {
    label->setTextColor(book->isDownloaded() ? kDownloadedTitleColor : kBuiltInTitleColor);
    label->setText(book->bookTitle());
  }
  if (auto thumbnail = cell->thumbnail()) {
    auto cover = shelf::coverPathForBook(*book);
    // A downloaded book's cover may not be there (yet): no cover then, and nothing to report.
    std::error_code error;
    // The error_code overload does not throw. A cover that cannot be checked counts as absent and
    // shows no image.
    const bool present = cover && std::filesystem::is_regular_file(*cover, error);
    thumbnail->setImage(present ? graphics::Image::fromFile(*cover) : graphics::Image());
  }
  if (isEditingMode_) {
    // The tile rocks from pi/64 (about 2.8 degrees) to 0 over 0.1 s and back again. The enormous
    // repeat count keeps it going until the non-editing branch removes it under the same
    // kShakeKey.
    auto shake = ui::BasicAnimation::withKeyPath("transform.rotation");
    shake.fromValue = M_PI / 64;
    shake.toValue = 0.0;
    shake.duration = 0.1;
    shake.autoreverses = true;
    shake.repeatCount = 4294967296.0f;
    cell->layer().addAnimation(shake, kShakeKey);
    // In editing mode, unselected books are dimmed to 0.4 so the chosen ones stand out.
    if (auto thumbnail = cell->thumbnail()) thumbnail->setAlpha(selected ? 1.0 : 0.4);
  } else {
    cell->layer().removeAnimationForKey(kShakeKey);
    if (auto thumbnail = cell->thumbnail()) thumbnail->setAlpha(1.0);
  }
  return cell;
}

void BookListViewController::didSelectTile(TileGridView& grid, int row, int column, graphics::Point) {
  // The reload flag is set on every tap, including taps in editing mode and on empty places.
  UserProfile::setShouldReload(true);
  // A place past the end of the list (the last row's empty columns) holds no book.
  auto book = bookAt(row, column);
  if (!book) return;
  if (!isEditingMode_) {
    gotoReadViewWithBook(book);
    return;
  }
  auto& selection = contents_.selectedBooks();
  // std::find compares shared pointers, so a book matches only as the same object. A found book is
  // deselected, and any other book is added.
  if (auto it = std::find(selection.begin(), selection.end(), book); it != selection.end()) {
    selection.erase(it);
  } else {
    selection.push_back(book);
  }
  // Only the tapped row is redrawn, with a fade, to update its mark and dimming.
  grid.reloadRow(row, ui::TableViewRowAnimation::fade);
}

// --- Opening a book ---

void BookListViewController::gotoReadViewWithBook(const std::shared_ptr<Book>& book) {
  if (!book) return;
  auto opened = shelf::openBookForReading(*book);
  switch (opened.status) {
    case shelf::OpenResult::Status::Opened:
      pushReader(opened.content, opened.interfaceName);
      return;
    case shelf::OpenResult::Status::Failed:
      showTips(opened.tip);
      return;
    case shelf::OpenResult::Status::NeedsUnpacking: {
      // The spinner is kept in lastOverlay_ so the completion can hide it whatever the result.
      showLoading();
      // The completion holds only a weak reference. If the screen is gone before unpacking ends,
      // the result is dropped.
      std::weak_ptr<BookListViewController> weak = std::static_pointer_cast<BookListViewController>(shared_from_this());
      shelf::unpackThenOpen(book, [weak](shelf::OpenResult result) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->lastOverlay_) screen->lastOverlay_->hide(true);
        if (result.opened()) {
          screen->pushReader(result.content, result.interfaceName);
        } else {
          screen->showTips(result.tip);
        }
      });
      return;
    }
  }
}

void BookListViewController::pushReader(const std::shared_ptr<EpubContent>& content, const std::string& interfaceName) {
  auto* navigation = navigationController();
  // Without a navigation controller or content, nothing is pushed and no tip is shown.
  if (!navigation || !content) return;
  navigation->pushViewController(shelf::makeReader(content, interfaceName), true);
}

// --- Tips and tabs ---

void BookListViewController::showTips(const std::string& text) {
  auto overlay = TipOverlay::over(view());
  overlay->setMode(TipOverlay::Mode::customView);
  overlay->setCustomView(std::make_shared<ui::ImageView>());
  overlay->setLabelText(text);
  overlay->show(true);
  overlay->hideAfterDelay(kTipSeconds);
  // Each tip is a new overlay that hides itself after kTipSeconds. Only the latest one is kept for
  // viewDidDisappear to hide early.
  lastOverlay_ = overlay;
}

void BookListViewController::showLoading() {
  auto* navigation = navigationController();
  // The spinner goes on the navigation controller's view when there is one, so it covers the bar
  // as well.
  lastOverlay_ = TipOverlay::showSpinnerOn(navigation ? navigation->view() : view(), true);
}

void BookListViewController::showDownloads(ui::View*) {
  auto list = std::make_shared<DownloadViewController>();
  // The download list is presented modally inside its own navigation controller.
  presentViewController(std::make_shared<ui::NavigationController>(list), true);
}

void BookListViewController::search(ui::View*) {
  // Switches to tab 4, and does nothing outside a tab bar controller.
  if (auto* tabs = tabBarController()) tabs->setSelectedIndex(4);
}
