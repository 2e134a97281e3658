/*
 * Runs the settings panel's screen. The constructor binds the interface file's slider outlet and
 * five actions to member functions, and viewDidLoad styles the buttons and sets the slider.
 * Brightness and the stored style are changed here. Text size and showing a style go to the
 * delegate, which is held weakly, so nothing happens once it has gone.
 */
#include "reader/SettingsViewController.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "reader/ReadStyle.h"
#include "reader/UserProfile.h"

namespace {
const graphics::Color kButtonBorderColor = graphics::Color::rgb(180 / 255.0, 170 / 255.0, 150 / 255.0);
}

SettingsViewController::SettingsViewController() : ui::ViewController("SettingsViewController") {
  // dynamic_pointer_cast leaves slider_ null when the outlet is not a Slider, and every later use
  // checks for that.
  declareOutlet("slider", [this](std::shared_ptr<ui::View> view) { slider_ = std::dynamic_pointer_cast<ui::Slider>(view); });
  declareAction("increaseFont:", [this](ui::View*) { increaseFont(); });
  declareAction("decreaseFont:", [this](ui::View*) { decreaseFont(); });
  declareAction("changeBrightness:", [this](ui::View*) { changeBrightness(); });
  declareAction("changeReadingStyle:", [this](ui::View* sender) { changeReadingStyle(sender); });
  declareAction("toDayOrNightMode:", [this](ui::View*) { toDayOrNightMode(); });
}

// Only the buttons lying directly in the panel's view get the rounded border.
void SettingsViewController::viewDidLoad() {
  for (const auto& subview : view()->subviews()) {
    if (!dynamic_cast<ui::Button*>(subview.get())) continue;
    subview->setClipsToBounds(true);
    subview->layer().setCornerRadius(5);
    subview->layer().setBorderWidth(1);
    subview->layer().setBorderColor(kButtonBorderColor);
  }
  // When the panel opens, the slider starts at the application's current brightness.
  if (slider_) slider_->setValue(ui::Application::shared().brightness());
}

// The slider is dropped with the view, and viewDidLoad binds a new one when the view loads again.
void SettingsViewController::viewDidUnload() { slider_.reset(); }

void SettingsViewController::increaseFont() { increaseFontSize(kFontSizeArgument); }
void SettingsViewController::decreaseFont() { decreaseFontSize(kFontSizeArgument); }

void SettingsViewController::increaseFontSize(float value) {
  // lock() returns null once the reader has been released, so the call is skipped.
  if (auto reader = delegate_.lock()) reader->increaseFontSize(value);
}

void SettingsViewController::decreaseFontSize(float value) {
  if (auto reader = delegate_.lock()) reader->decreaseFontSize(value);
}

void SettingsViewController::changeReadingMode() {
  if (auto reader = delegate_.lock()) reader->changeReadingMode();
}

void SettingsViewController::changeBrightness() {
  // Below system version 5.0, or with no slider, moving the slider leaves the screen's brightness
  // as it was.
  if (!slider_ || foundation::Device::systemVersionNumber() < kBrightnessFromVersion) return;
  ui::Application::shared().setBrightness(slider_->value());
}

int SettingsViewController::styleIndexForTag(int tag) {
  const int index = tag - kFirstStyleTag;
  // For example, tag 13 gives 13 − 11 = 2, and tag 5 gives −6, which falls back to 0.
  return index >= 0 && index < ReadStyle::kStyleCount ? index : 0;
}

void SettingsViewController::changeReadingStyle(const ui::View* styleButton) {
  // A null sender counts as tag 0 and so gives style 0. The style is stored before
  // changeReadingMode, so the delegate shows the new one.
  UserProfile::setUserReadStyleIndex(styleIndexForTag(styleButton ? styleButton->tag() : 0));
  changeReadingMode();
}

// The stored style stays: the reader shows it again.
void SettingsViewController::toDayOrNightMode() { changeReadingMode(); }
