#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class AlertView;
class Button;
class Label;
class TextField;

// Told which button closed an alert. Not owned by the alert.
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void clickedButtonAtIndex(AlertView&, int buttonIndex) {}
  // After the alert has gone from the screen.
  virtual void didDismissWithButtonIndex(AlertView&, int buttonIndex) {}
};

// A question in a panel over the key window, with a title, a message, an
// optional one-line text field and buttons. Button indexes count from 0 in
// the order the titles were given: the cancel button first (index 0) when
// there is one, then the others, then those added later. A press tells the
// delegate, then onClicked, and closes the alert. While shown, the window
// holds it.
class AlertView : public View {
 public:
  enum class Style { defaultStyle, plainTextInput };
  static constexpr double kPanelWidth = 270;
  static constexpr double kButtonHeight = 44;
  static constexpr double kFadeDuration = 0.2;

  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
            std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
  ~AlertView() override;

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  Style alertViewStyle() const { return style_; }
  void setAlertViewStyle(Style style);

  // Returns the new button's index.
  int addButtonWithTitle(std::string title);
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  // Empty past the end.
  std::string buttonTitleAtIndex(int index) const;
  // -1 without a cancel button.
  int cancelButtonIndex() const { return cancelIndex_; }
  // The text field of the plain text input style (index 0); null otherwise.
  std::shared_ptr<TextField> textFieldAtIndex(int index) const;

  // Over the key window; the text field, if any, takes the focus.
  void show();
  bool isVisible() const { return visible_; }
  // As a press of that button; an index out of range closes without telling anyone.
  void dismissWithClickedButtonIndex(int index, bool animated);

  std::function<void(AlertView&, int buttonIndex)> onClicked;
  // Once the alert has gone from the screen after a press, after the delegate.
  std::function<void(AlertView&, int buttonIndex)> onDismissed;

  // The panel and its buttons in display order, for hosts and tests.
  const std::shared_ptr<View>& panel() const { return panel_; }
  std::shared_ptr<Button> buttonAtIndex(int index) const;

  void layoutSubviews() override;

 private:
  void buildPanel();
  // Display order: side by side for two, else stacked with the cancel button last.
  std::vector<int> displayOrder() const;
  void finishDismissal(int index);

  std::string title_;
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> titles_;
  int cancelIndex_ = -1;
  Style style_ = Style::defaultStyle;
  bool visible_ = false;
  bool dismissing_ = false;

  std::shared_ptr<View> panel_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  std::shared_ptr<TextField> textField_;
  std::vector<std::shared_ptr<Button>> buttons_;  // by button index
  std::vector<std::shared_ptr<View>> separators_;
};

}  // namespace ui
