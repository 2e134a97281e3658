// The reader's two panels: the settings popover and the chapter and
// bookmark list, and what the reader does when they report back.
#include <utility>

#include "components/PopoverPanel.h"
#include "platform/foundation/Device.h"
#include "platform/ui/NavigationController.h"
#include "reader/BookViewController.h"
#include "reader/SettingsViewController.h"
#include "reader/SpineListViewController.h"
#include "reader/UserProfile.h"

namespace {

// Where the settings panel's arrow points, in the reader's view: at the
// toolbar's settings button.
graphics::Point settingsPanelPoint() {
  if (foundation::Device::isTablet()) return {500, 960};
  if (foundation::Device::isPhone568()) return {245, 500};
  return {245, 420};
}

}  // namespace

void BookViewController::changeFontSize() {
  // One panel at a time: a panel still shown makes way for the new one.
  if (auto shown = std::exchange(pv_, nullptr)) shown->dismissPanel();
  auto settings = std::make_shared<SettingsViewController>();
  settings->setDelegate(std::static_pointer_cast<SettingsDelegate>(self()));
  settingsViewController_ = settings;
  pv_ = PopoverPanel::showContentAtPoint(settingsPanelPoint(), view(), settings->view(),
                                         std::static_pointer_cast<PopoverPanelDelegate>(self()));
}

void BookViewController::panelDidDismiss(PopoverPanel& panel) {
  // A panel that made way for a newer one leaves that one alone.
  if (pv_.get() != &panel) return;
  pv_.reset();
  settingsViewController_.reset();
}

// One row a chapter of the spine: a chapter the title list misses shows its
// file's name.
void BookViewController::showChapterIndex() {
  auto list = std::make_shared<SpineListViewController>();
  std::vector<std::string> titles;
  for (int32_t i = 0; i < chapterCount(); ++i) titles.push_back(chapterTitle(i));
  list->set_spineTitle(std::move(titles));
  list->setDelegate(std::static_pointer_cast<SpineListViewControllerDelegate>(self()));
  if (ePubContent_) list->setBookName(ePubContent_->bookName);
  list->setCurrentSpineIndex(currentSpineIndex_);
  if (auto* nav = navigationController()) {
    nav->presentViewController(list, true);
  } else {
    presentViewController(list, true);
  }
}

// The list has stored the chapter and its first page: read them back.
void BookViewController::didFinishChooseSpine(int32_t) {
  currentSpineIndex_ = UserProfile::userCurrentSpine();
  currIndex_ = UserProfile::userCurrentPage();
  reloadView();
}
