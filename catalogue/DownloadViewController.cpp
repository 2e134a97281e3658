/*
 * Runs the download list screen, which copies the download queues into contents_ and shows them as
 * a table of unfinished and finished books with section headers. viewWillAppear takes a fresh copy
 * and starts a repeating timer whose ticks call refreshView until no fetch is pending. The
 * navigation bar's buttons, the table's selection and the close action all leave through close or
 * through the tab bar found by tabBarBeneath. Choosing a finished book writes its title and a flag
 * to the user defaults before the list closes, and cell texts are looked up by title.
 */
#include "catalogue/DownloadViewController.h"

#include <cmath>

#include "catalogue/BookToOpenKeys.h"
#include "catalogue/DownloadQueue.h"
#include "catalogue/DownloadTableCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace {

// Builds a 60 by 30 bar button whose touch-up runs the given action; the action is moved into the
// handler, so the button owns it.
std::shared_ptr<ui::Button> barButton(const std::string& title, std::function<void()> action) {
  auto button = std::make_shared<ui::Button>(graphics::Rect{0, 0, 60, 30});
  button->setBackgroundImage(graphics::Image::named("buttonbgxxx.png"));
  button->titleLabel()->setFont(graphics::Font::boldSystemFont(12));
  button->setTitle(title);
  button->addTarget(std::weak_ptr<void>(), title, [action = std::move(action)](ui::Control&) { action(); },
                    ui::ControlEvent::touchUpInside);
  return button;
}

}  // namespace

// The outlet and action names tie the table view and the "close:" action of the interface file to
// this controller.
DownloadViewController::DownloadViewController() : ui::ViewController("DownloadViewController") {
  declareOutlet("tableView", outletInto(tableView_));
  declareAction("close:", [this](ui::View* sender) { close(sender); });
}

// The timer only holds the screen weakly, so it is stopped here rather than left to find the
// screen gone on its next tick.
DownloadViewController::~DownloadViewController() {
  if (timer_) timer_->invalidate();
}

void DownloadViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The buttons capture the screen weakly, so a button kept by the navigation item does not keep a
  // closed screen alive.
  std::weak_ptr<DownloadViewController> weak = std::static_pointer_cast<DownloadViewController>(shared_from_this());
  navigationItem().setLeftView(barButton("取消", [weak] {
    if (auto screen = weak.lock()) screen->cancelDownload(nullptr);
  }));
  navigationItem().setRightView(barButton("搜索", [weak] {
    if (auto screen = weak.lock()) screen->search(nullptr);
  }));
  navigationItem().setTitle("下载");
}

// Every appearance copies the queues anew, so the table is current even when the timer has
// stopped.
void DownloadViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  contents_ = catalogue::DownloadListContents::fromStore();
  if (tableView_) tableView_->reloadData();
  // A timer that is still running is kept, so appearing twice never schedules two refresh timers;
  // one stopped by refreshView is replaced here.
  if (timer_ && timer_->isValid()) return;
  std::weak_ptr<DownloadViewController> weak = std::static_pointer_cast<DownloadViewController>(shared_from_this());
  timer_ = foundation::RunLoop::main().scheduleTimer(kRefreshInterval, true, [weak](foundation::Timer& timer) {
    auto screen = weak.lock();
    // With the screen gone the timer stops itself instead of ticking forever.
    if (!screen) {
      timer.invalidate();
      return;
    }
    screen->refreshView();
  });
}

// Once the view is unloaded the table is dropped; refreshView and viewWillAppear check for it
// before reloading.
void DownloadViewController::viewDidUnload() {
  ui::ViewController::viewDidUnload();
  tableView_.reset();
}

void DownloadViewController::refreshView() {
  contents_ = catalogue::DownloadListContents::fromStore();
  const int pending = catalogue::DownloadQueue::shared().pendingCount();
  if (tableView_) tableView_->reloadData();
  // The first tick that finds no pending fetch stops the timer; the next viewWillAppear starts a
  // new one.
  if (pending == 0 && timer_) timer_->invalidate();
}

// The screen's own tab bar comes first; otherwise the controller that presented it, seen from its
// navigation controller when there is one, is asked for a tab bar, and nothing is returned when
// that presenter is not one.
ui::TabBarController* DownloadViewController::tabBarBeneath() const {
  if (auto* tabs = tabBarController()) return tabs;
  const ui::ViewController* shown = navigationController();
  if (!shown) shown = this;
  ui::ViewController* presenter = shown->presentingViewController();
  return presenter ? presenter->asTabBarController() : nullptr;
}

void DownloadViewController::clearBadge() {
  auto* tabs = tabBarBeneath();
  // kSearchTab is 4, so the badge is only set when the tab bar has at least five tabs; its text
  // comes from the pending count at that moment.
  if (tabs && tabs->viewControllers().size() > kSearchTab) {
    tabs->viewControllers()[kSearchTab]->tabBarItem().setBadgeValue(
        catalogue::downloadBadge(catalogue::DownloadQueue::shared().pendingCount()));
  }
}

void DownloadViewController::search(ui::View*) {
  // When the list is presented over the tabs, the tab bar is switched first and then the list
  // closes.
  if (auto* tabs = tabBarBeneath()) tabs->setSelectedIndex(kSearchTab);
  // Presented over the tabs, the list would hide the search screen it chose.
  if (!tabBarController()) close(nullptr);
}

// The queue is cancelled before the badge and the table are refreshed, so both read the queue as
// it is after cancelling.
void DownloadViewController::cancelDownload(ui::View*) {
  catalogue::DownloadQueue::shared().cancelAllDownloads();
  clearBadge();
  refreshView();
}

void DownloadViewController::close(ui::View*) { dismissViewController(true); }

// --- The table ---

int DownloadViewController::numberOfSectionsInTableView(ui::TableView&) {
  return catalogue::DownloadListContents::kSectionCount;
}

int DownloadViewController::numberOfRowsInSection(ui::TableView&, int section) { return contents_.rowCount(section); }

std::shared_ptr<ui::TableViewCell> DownloadViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  // A new row every time: the list is short and changes ten times a second.
  auto cell = std::make_shared<DownloadTableCell>();
  // A row past the end of the copied lists gets an empty title, and the progress and time texts
  // are then looked up for that empty title.
  const std::string title = contents_.titleAt(indexPath.section, indexPath.row).value_or("");
  if (cell->name()) cell->name()->setText(title);
  if (cell->desc()) cell->desc()->setText(catalogue::downloadProgressText(title));
  if (cell->timeLabel()) cell->timeLabel()->setText(catalogue::downloadTimeText(title));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
  return cell;
}

std::optional<double> DownloadViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  return kRowHeight;
}

void DownloadViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  // Only finished books can be opened; a tap on an unfinished download does nothing.
  if (indexPath.section != catalogue::DownloadListContents::kDownloadedSection) return;
  const auto title = contents_.titleAt(indexPath.section, indexPath.row);
  if (!title) return;
  auto& store = foundation::UserDefaults::standard();
  // The chosen title and the flag are both written and synchronized before close, so they are
  // already stored when the screen closes.
  store.set(catalogue::kCurrentBookKey, foundation::Value(*title));
  store.set(catalogue::kFromDownloadKey, foundation::Value(true));
  store.synchronize();
  // The shelf beneath opens the book when it shows again.
  close(nullptr);
}

// Any section other than the two known ones has no title, and viewForHeaderInSection then gives no
// header view.
std::optional<std::string> DownloadViewController::titleForHeaderInSection(ui::TableView&, int section) {
  if (section == catalogue::DownloadListContents::kDownloadingSection) return kDownloadingTitle;
  if (section == catalogue::DownloadListContents::kDownloadedSection) return kDownloadedTitle;
  return std::nullopt;
}

std::shared_ptr<ui::View> DownloadViewController::viewForHeaderInSection(ui::TableView& tableView, int section) {
  const auto title = titleForHeaderInSection(tableView, section);
  if (!title) return nullptr;
  auto header = std::make_shared<ui::View>();
  header->setBackgroundColor(graphics::Fill::pattern(graphics::Image::named("cellbg.png")));
  // The label sits 10 points in from the left, 200 by 22 points, over the patterned header
  // background.
  auto label = std::make_shared<ui::Label>(graphics::Rect{10, 0, 200, 22});
  label->setText(*title);
  label->setTextColor(graphics::Color::darkGray());
  label->setBackgroundColor(graphics::Color::clear());
  label->setFont(graphics::Font::named("FZLanTingHeiS-R-GB", 15));
  header->addSubview(label);
  return header;
}
