// The web-view reader's two panels: the settings popover and the chapter
// and bookmark list, and what it does when they report back.
#include "platform/foundation/Device.h"
#include "reader/BookViewControllerweb.h"
#include "reader/ReaderPanels.h"
#include "reader/UserProfile.h"

namespace {

// Where the settings panel's arrow points, in the screen's view: at the
// toolbar's settings button.
graphics::Point settingsPanelPoint() {
  if (foundation::Device::isTablet()) return {600, 960};
  if (foundation::Device::isPhone568()) return {245, 500};
  return {245, 420};
}

}  // namespace

void BookViewControllerweb::openSettingView() {
  settingsPanel_.show(settingsPanelPoint(), view(), self<SettingsDelegate>(), self<PopoverPanelDelegate>());
}

void BookViewControllerweb::panelDidDismiss(PopoverPanel& panel) { settingsPanel_.panelDidDismiss(panel); }

void BookViewControllerweb::showChapterIndex() {
  auto list = chapterListFor(ePubContent_.get(), currentSpineIndex_, self<SpineListViewControllerDelegate>());
  list->setModalTransitionStyle(ui::ViewController::ModalTransition::crossDissolve);
  presentViewController(list, true);
}

void BookViewControllerweb::didFinishChooseSpine(int32_t) {
  currentSpineIndex_ = UserProfile::userCurrentSpine();
  currIndex_ = UserProfile::userCurrentPage();
  next_ = true;
  reloadView();
}

// The list raised the reload flag: the load opens the bookmark's page.
void BookViewControllerweb::didFinishChooseBookMark(int32_t row) {
  currentTextSize_ = UserProfile::userCurrentTextSize();
  didFinishChooseSpine(row);
}
