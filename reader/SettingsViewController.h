#pragma once
#include <memory>

#include "platform/ui/ViewController.h"

namespace ui {
class Slider;
class View;
}

// What the settings panel leaves to the reader that shows it; all optional.
class SettingsDelegate {
 public:
  virtual ~SettingsDelegate() = default;
  // The number carries no meaning: the reader steps its own size.
  virtual void increaseFontSize(float ignored) {}
  virtual void decreaseFontSize(float ignored) {}
  // Show the stored reading style again.
  virtual void changeReadingMode() {}
};

// The content of the reader's settings panel: two text size buttons, the
// screen brightness slider, eight reading style swatches (tags 11 to 18) and
// a day/night button. Stores the chosen style itself and sets the
// brightness itself; text size and showing a style are its delegate's.
// Made anew from the interface file "SettingsViewController" at every showing.
class SettingsViewController : public ui::ViewController {
 public:
  static constexpr int kFirstStyleTag = 11;
  static constexpr double kBrightnessFromVersion = 5.0;
  static constexpr float kFontSizeArgument = 20.0f;

  SettingsViewController();

  std::shared_ptr<SettingsDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SettingsDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Slider>& slider() const { return slider_; }

  void viewDidLoad() override;
  void viewDidUnload() override;

  // --- Actions of the interface file ---
  void increaseFont();
  void decreaseFont();
  void changeBrightness();
  void changeReadingStyle(const ui::View* styleButton);
  void toDayOrNightMode();

  // --- Forwarded to the delegate ---
  void increaseFontSize(float value);
  void decreaseFontSize(float value);
  void changeReadingMode();

  // The style index a swatch's tag stands for: 11 to 18 give 0 to 7, any
  // other tag the first style.
  static int styleIndexForTag(int tag);

 private:
  std::weak_ptr<SettingsDelegate> delegate_;
  std::shared_ptr<ui::Slider> slider_;
};
