// The reader's two panels: the settings popover and the chapter and
// bookmark list, and what the reader does when they report back.
#include <utility>

#include "platform/foundation/Device.h"
#include "platform/ui/NavigationController.h"
#include "reader/BookViewController.h"
#include "reader/ReaderPanels.h"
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
  auto [panel, settings] = showSettingsPanel(settingsPanelPoint(), view(),
                                             std::static_pointer_cast<SettingsDelegate>(self()),
                                             std::static_pointer_cast<PopoverPanelDelegate>(self()));
  pv_ = std::move(panel);
  settingsViewController_ = std::move(settings);
}

void BookViewController::panelDidDismiss(PopoverPanel& panel) {
  // A panel that made way for a newer one leaves that one alone.
  if (pv_.get() != &panel) return;
  pv_.reset();
  settingsViewController_.reset();
}

void BookViewController::showChapterIndex() {
  auto list = chapterListFor(ePubContent_.get(), currentSpineIndex_,
                             std::static_pointer_cast<SpineListViewControllerDelegate>(self()));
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
