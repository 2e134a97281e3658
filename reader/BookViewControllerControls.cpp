// Showing and hiding the reader's controls, its short tips, and leaving it.
#include "components/TipOverlay.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewAnimation.h"
#include "reader/BookViewController.h"
#include "reader/MyToolbar.h"
#include "reader/ReaderBook.h"

// While the tip image is showing (alpha not 0), this returns without touching anything, so the
// controls keep their state until a tap clears the tip. Otherwise, one 0.5 s animation block
// changes the status bar, the toolbar, the slider and the page-count text together. For example,
// hidden = true sets their alpha to 0, shows the top and time labels, and sets the advertisement
// container's alpha to 1.
void BookViewController::setControlsHidden(bool hidden) {
  if (tipImageView_ && tipImageView_->alpha() != 0) return;
  ui::beginAnimations("ControlsHidden");
  ui::setAnimationDuration(0.5);
  auto& app = ui::Application::shared();
  app.setStatusBarHidden(hidden);
  if (foundation::Device::compareSystemVersion("7.0") < 0) app.statusBar().setStyle(ui::StatusBar::Style::blackTranslucent);
  const double controlsAlpha = hidden ? 0 : 1;
  if (toolBar_) toolBar_->setAlpha(controlsAlpha);
  if (jumpPageSlider_) jumpPageSlider_->setAlpha(controlsAlpha);
  if (tipText_) tipText_->setAlpha(controlsAlpha);
  // These two labels do the opposite of the controls: they are visible only while the controls are
  // hidden.
  if (topLabel_) topLabel_->setHidden(!hidden);
  if (timeLabel_) timeLabel_->setHidden(!hidden);
  // The advertisement container also does the opposite of the toolbar, so the banner shows only
  // while reading without controls.
  if (adSuperView_) adSuperView_->setAlpha(hidden ? 1 : 0);
  ui::commitAnimations();
}

// The status bar's hidden state is read here as the record of whether the controls are hidden. If
// the bar is hidden, the controls are shown, and the other way round.
void BookViewController::toggleAll() { setControlsHidden(!ui::Application::shared().isStatusBarHidden()); }

// HUD_ holds only the latest tip overlay, so a new tip replaces the reference to the previous one.
void BookViewController::showTips(const std::string& text) { HUD_ = showReaderTip(view(), text); }

void BookViewController::goback() {
  auto* nav = navigationController();
  if (nav) {
    ui::Transition transition;
    transition.type = ui::TransitionType::reveal;
    transition.subtype = ui::TransitionSubtype::fromLeft;
    transition.duration = 0.4;
    transition.timingFunction = ui::TimingFunction::easeIn();
    // The transition is put on the navigation view's layer before the pop. Because the pop itself
    // is not animated, it appears as a 0.4 s reveal from the left.
    nav->view()->layer().addAnimation(transition);
    // Keep this screen alive until it is done here: the pop releases it.
    auto keep = shared_from_this();
    nav->popViewController(false);
  }
  // The flag is written and synchronized even when there is no navigation controller and nothing
  // was popped.
  auto& store = foundation::UserDefaults::standard();
  store.set("isBackFromReading", true);
  store.synchronize();
}
