// The reader's two panels: the settings popover and the chapter and
// bookmark list, and what the reader does when they report back.
#include "platform/foundation/Device.h"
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
  settingsPanel_.show(settingsPanelPoint(), view(), std::static_pointer_cast<SettingsDelegate>(self()),
                      std::static_pointer_cast<PopoverPanelDelegate>(self()));
}

void BookViewController::panelDidDismiss(PopoverPanel& panel) { settingsPanel_.panelDidDismiss(panel); }

// Presented over the navigation controller: the toolkit presents through the
// outermost container of the screen.
void BookViewController::showChapterIndex() {
  presentViewController(chapterListFor(ePubContent_.get(), currentSpineIndex_,
                                       std::static_pointer_cast<SpineListViewControllerDelegate>(self())),
                        true);
}

// The list has stored the chapter and its first page: read them back.
void BookViewController::didFinishChooseSpine(int32_t) {
  currentSpineIndex_ = UserProfile::userCurrentSpine();
  currIndex_ = UserProfile::userCurrentPage();
  reloadView();
}
