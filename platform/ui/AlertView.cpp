/*
 * Builds and runs a modal alert: the AlertView covers the key window with a dim backdrop and holds
 * a rounded panel. Each time show runs, buildPanel creates the panel's title, message, optional
 * text field and buttons afresh, and layoutSubviews stacks them from top to bottom. Each button's
 * action captures its own index and calls dismissWithClickedButtonIndex, which tells the delegate
 * and onClicked, fades the alert out, and hands over to finishDismissal to remove it and report
 * the dismissal. visible_ and dismissing_ keep a second show or a second dismissal from running
 * while one is under way.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

namespace ui {

using graphics::Color;
using graphics::Font;
using graphics::Rect;

namespace {

const Color kDim = Color::grey(0, 0.4);
const Color kPanel = Color::grey(0.97);
const Color kSeparator = Color::grey(0.78);
const Color kButtonTitle = Color::rgb(0.0, 0.48, 1.0);

constexpr double kMargin = 20;
constexpr double kTextFieldHeight = 28;
constexpr double kCornerRadius = 12;

std::shared_ptr<Label> centredLabel(Font font) {
  auto label = std::make_shared<Label>();
  label->setFont(std::move(font));
  label->setTextAlignment(TextAlignment::center);
  label->setNumberOfLines(0);
  label->setLineBreakMode(LineBreakMode::wordWrap);
  return label;
}

std::shared_ptr<View> separator(const Rect& frame) {
  auto line = std::make_shared<View>(frame);
  line->setBackgroundColor(kSeparator);
  line->setUserInteractionEnabled(false);
  return line;
}

}  // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  // An empty cancel title means no cancel button: cancelIndex_ stays -1 and the other titles start
  // at index 0.
  if (!cancelButtonTitle.empty()) {
    cancelIndex_ = 0;
    titles_.push_back(std::move(cancelButtonTitle));
  }
  for (auto& other : otherButtonTitles) titles_.push_back(std::move(other));
  setBackgroundColor(kDim);
}

AlertView::~AlertView() = default;

void AlertView::setAlertViewStyle(Style style) {
  style_ = style;
  // Going back to plainTextInput keeps an existing field and its text, while defaultStyle drops
  // it. The field only appears at the next show, because buildPanel is what adds it.
  if (style_ == Style::plainTextInput && !textField_) {
    textField_ = std::make_shared<TextField>();
    textField_->setFont(Font::systemFont(14));
  } else if (style_ == Style::defaultStyle) {
    textField_.reset();
  }
}

int AlertView::addButtonWithTitle(std::string title) {
  titles_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  return index >= 0 && index < numberOfButtons() ? titles_[static_cast<std::size_t>(index)] : std::string();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const { return index == 0 ? textField_ : nullptr; }

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < buttons_.size() ? buttons_[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

// Cancel plus two others (indexes 0, 1, 2) gives the order 1, 2, 0, stacked with cancel at the
// bottom. Cancel plus one other gives 0, 1, side by side with cancel on the left.
std::vector<int> AlertView::displayOrder() const {
  std::vector<int> order;
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelIndex_) order.push_back(i);
  }
  // Two buttons sit side by side with the cancel button on the left;
  // more are stacked with it at the bottom.
  if (cancelIndex_ >= 0) {
    if (numberOfButtons() == 2) order.insert(order.begin(), cancelIndex_);
    else order.push_back(cancelIndex_);
  }
  return order;
}

void AlertView::buildPanel() {
  // Walks a copy of the subview list, because removeFromSuperview changes the list itself; this
  // also clears away the panel from an earlier show.
  for (const auto& view : std::vector<std::shared_ptr<View>>(subviews())) view->removeFromSuperview();
  panel_ = std::make_shared<View>();
  panel_->setBackgroundColor(kPanel);
  panel_->layer().setCornerRadius(kCornerRadius);
  panel_->setClipsToBounds(true);
  addSubview(panel_);

  titleLabel_ = centredLabel(Font::boldSystemFont(17));
  titleLabel_->setText(title_);
  messageLabel_ = centredLabel(Font::systemFont(14));
  messageLabel_->setText(message_);
  panel_->addSubview(titleLabel_);
  panel_->addSubview(messageLabel_);
  if (textField_) panel_->addSubview(textField_);

  buttons_.clear();
  // Buttons capture only a weak pointer, so a button that outlives the alert does not keep it
  // alive and does nothing when pressed.
  std::weak_ptr<View> weakSelf = weak_from_this();
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto button = std::make_shared<Button>();
    button->setTitle(titles_[static_cast<std::size_t>(i)]);
    button->setTitleColor(kButtonTitle);
    button->setTitleColor(kButtonTitle.withAlpha(0.4), ControlStates::highlighted);
    button->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
    button->addTarget(std::weak_ptr<void>(), "clicked",
                      [weakSelf, i](Control&) {
                        if (auto self = std::static_pointer_cast<AlertView>(weakSelf.lock())) {
                          self->dismissWithClickedButtonIndex(i, true);
                        }
                      },
                      ControlEvent::touchUpInside);
    buttons_.push_back(button);
  }
}

void AlertView::layoutSubviews() {
  if (!panel_) return;
  const double inner = kPanelWidth - 2 * kMargin;
  double y = kMargin;
  // 1e4 serves as an unbounded height, so the wrapped label reports its full height, and ceil
  // keeps the frames on whole points. An empty title takes no space.
  const double titleHeight = title_.empty() ? 0 : std::ceil(titleLabel_->sizeThatFits({inner, 1e4}).height);
  titleLabel_->setFrame({kMargin, y, inner, titleHeight});
  y += titleHeight;
  if (!message_.empty()) {
    // The 4-point gap is added only when both a title and a message are shown.
    if (titleHeight > 0) y += 4;
    const double messageHeight = std::ceil(messageLabel_->sizeThatFits({inner, 1e4}).height);
    messageLabel_->setFrame({kMargin, y, inner, messageHeight});
    y += messageHeight;
  } else {
    messageLabel_->setFrame({kMargin, y, inner, 0});
  }
  if (textField_) {
    y += 12;
    textField_->setFrame({kMargin, y, inner, kTextFieldHeight});
    y += kTextFieldHeight;
  }
  y += kMargin;

  // Separators are made afresh at each layout.
  for (const auto& line : separators_) line->removeFromSuperview();
  separators_.clear();
  const auto addSeparator = [&](const Rect& frame) {
    separators_.push_back(separator(frame));
    panel_->addSubview(separators_.back());
  };
  const auto order = displayOrder();
  // Decided by the number of buttons shown, which is all of them. With two buttons each gets half
  // of 270, that is 135 points, and a vertical hairline sits at x = 135.
  const bool sideBySide = order.size() == 2;
  if (sideBySide) {
    const double half = kPanelWidth / 2;
    addSeparator({0, y, kPanelWidth, 0.5});
    addSeparator({half, y, 0.5, kButtonHeight});
    buttons_[static_cast<std::size_t>(order[0])]->setFrame({0, y, half, kButtonHeight});
    buttons_[static_cast<std::size_t>(order[1])]->setFrame({half, y, half, kButtonHeight});
    for (int index : order) panel_->addSubview(buttons_[static_cast<std::size_t>(index)]);
    y += kButtonHeight;
  } else {
    for (int index : order) {
      addSeparator({0, y, kPanelWidth, 0.5});
      buttons_[static_cast<std::size_t>(index)]->setFrame({0, y, kPanelWidth, kButtonHeight});
      panel_->addSubview(buttons_[static_cast<std::size_t>(index)]);
      y += kButtonHeight;
    }
  }

  const Rect area = bounds();
  // With a text field the panel stands higher, clear of a keyboard.
  const double centreY = textField_ ? area.height() * 0.36 : area.height() / 2;
  // For a 480-point-high window with no text field and a panel 200 high, the top is max(20, 240 -
  // 100) = 140. The panel never starts above kMargin, however tall it grows.
  panel_->setFrame({std::round((area.width() - kPanelWidth) / 2), std::round(std::max(kMargin, centreY - y / 2)),
                    kPanelWidth, y});
}

void AlertView::show() {
  // A second show while the alert is visible does nothing.
  if (visible_) return;
  Window* window = Application::shared().keyWindow();
  // The alert must already be owned by a shared_ptr; if it is not, weak_from_this gives nothing
  // and show only logs.
  auto self = weak_from_this().lock();
  if (!window || !self) {
    foundation::logWarning("AlertView: no key window to show the alert over");
    return;
  }
  buildPanel();
  setFrame(window->bounds());
  // From here the window's subview list holds the alert, so callers may drop their own pointer.
  window->addSubview(self);
  visible_ = true;
  // Laid out at once, so the panel has its frame before the fade begins.
  layoutSubviews();
  if (textField_) textField_->becomeFirstResponder();
  setAlpha(0);
  animate(kFadeDuration, [&] { setAlpha(1); });
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
  // A press that arrives during the fade-out is ignored.
  if (!visible_ || dismissing_) return;
  dismissing_ = true;
  auto keep = shared_from_this();  // the delegate may let go of the alert
  // An out-of-range index such as -1 closes the alert without calling the delegate or the
  // callbacks.
  const bool pressed = index >= 0 && index < numberOfButtons();
  if (pressed) {
    if (auto delegate = delegate_.lock()) delegate->clickedButtonAtIndex(*this, index);
    if (onClicked) onClicked(*this, index);
  }
  if (textField_) textField_->resignFirstResponder();
  // Without animation, removal and the dismissal reports happen inside this call.
  if (!animated) return finishDismissal(index);
  std::weak_ptr<View> weakSelf = keep;
  animate(
      kFadeDuration, [&] { setAlpha(0); },
      [weakSelf, index](bool) {
        if (auto self = std::static_pointer_cast<AlertView>(weakSelf.lock())) self->finishDismissal(index);
      });
}

void AlertView::finishDismissal(int index) {
  // Keeps the alert alive across removeFromSuperview, which may drop the window's last reference
  // to it.
  auto keep = shared_from_this();
  removeFromSuperview();
  visible_ = false;
  dismissing_ = false;
  // Alpha goes back to 1 after the fade, so the model value is not left at 0 once the alert is off
  // screen.
  setAlpha(1);
  // Only a real button index is reported, the same rule as in dismissWithClickedButtonIndex.
  if (index >= 0 && index < numberOfButtons()) {
    if (auto delegate = delegate_.lock()) delegate->didDismissWithButtonIndex(*this, index);
    if (onDismissed) onDismissed(*this, index);
  }
}

}  // namespace ui
