/*
 * Builds a search bar: a text field on a gradient band, a cancel button that fades in beside it,
 * and an optional row of scope buttons below. The bar, not the field, takes taps, so editing
 * starts through becomeFirstResponder, where the delegate may refuse. The selected scope index
 * lives on the bar, and the scope row reads it back to colour its buttons.
 */
#include "platform/ui/SearchBar.h"

#include <cairo.h>

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewAnimation.h"

namespace ui {
namespace {

const graphics::Color kScopeTint = graphics::Color::rgb(0.45, 0.53, 0.63);
const graphics::Color kScopeFrame = graphics::Color::rgb(0.36, 0.42, 0.50);
constexpr double kFieldHeight = 30;
constexpr double kScopeButtonHeight = 29;

void lookLikeBarButton(Button& button) {
  button.setBackgroundColor(graphics::Color::rgb(0.55, 0.62, 0.71));
  button.layer().setCornerRadius(5);
  button.layer().setBorderWidth(1);
  button.layer().setBorderColor(kScopeFrame);
  button.setTitleColor(graphics::Color::white());
  button.titleLabel()->setFont(graphics::Font::boldSystemFont(12));
}

}  // namespace

// The row of scope titles beneath the field: one of them is selected.
class SearchBar::ScopeBar : public View {
 public:
  explicit ScopeBar(SearchBar& bar) : bar_(bar) { setBackgroundColor(graphics::Color::clear()); }

  // Rebuilds every button. Each new one captures its own index, so a tap selects that scope on the
  // bar, which then calls refreshSelection.
  void setTitles(const std::vector<std::string>& titles) {
    for (auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
    for (std::size_t i = 0; i < titles.size(); ++i) {
      auto button = std::make_shared<Button>();
      button->setTitle(titles[i]);
      button->setTitleColor(graphics::Color::white());
      button->titleLabel()->setFont(graphics::Font::boldSystemFont(12));
      const int index = static_cast<int>(i);
      button->addTarget(std::weak_ptr<void>(), "selectScope",
                        [this, index](Control&) { bar_.setSelectedScopeButtonIndex(index); },
                        ControlEvent::touchUpInside);
      addSubview(button);
      buttons_.push_back(std::move(button));
    }
    // New buttons have no background yet; this colours them from the bar's current index.
    refreshSelection();
    setNeedsLayout();
  }

  void refreshSelection() {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const bool selected = static_cast<int>(i) == bar_.selectedScopeButtonIndex();
      buttons_[i]->setBackgroundColor(selected ? kScopeFrame : kScopeTint);
    }
  }

  void layoutSubviews() override {
    if (buttons_.empty()) return;
    // Splits the width inside the margins evenly (for example, three titles in 300 points give
    // each button 100) and centres the 29-point row vertically.
    const double width = std::max(0.0, bounds().size.width - 2 * kMargin);
    const double each = width / static_cast<double>(buttons_.size());
    const double top = (bounds().size.height - kScopeButtonHeight) / 2;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      buttons_[i]->setFrame({kMargin + each * static_cast<double>(i), top, each, kScopeButtonHeight});
    }
  }

  // Fills one rounded frame with the same inset and height as the buttons, so it sits right behind
  // them.
  void draw(graphics::Context& context, const graphics::Rect& rect) override {
    if (buttons_.empty()) return;
    const double width = std::max(0.0, rect.width() - 2 * kMargin);
    const graphics::Rect frame{kMargin, (rect.height() - kScopeButtonHeight) / 2, width, kScopeButtonHeight};
    context.fillRoundedRect(frame, 5, kScopeFrame);
  }

 private:
  SearchBar& bar_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

SearchBar::SearchBar() : SearchBar(graphics::Rect{0, 0, 320, kBarHeight}) {}

SearchBar::SearchBar(const graphics::Rect& frame)
    : View(frame),
      field_(std::make_shared<TextField>()),
      cancelButton_(std::make_shared<Button>()),
      scopeBar_(std::make_shared<ScopeBar>(*this)) {
  // The bar takes the taps on its field, so that its delegate is asked first.
  field_->setUserInteractionEnabled(false);
  field_->onReturn = [this](TextField&) { returnTyped(); };
  addSubview(field_);

  lookLikeBarButton(*cancelButton_);
  cancelButton_->setTitle("取消");
  // Starts transparent and hidden; setShowsCancelButton unhides it and fades its alpha.
  cancelButton_->setAlpha(0);
  cancelButton_->setHidden(true);
  cancelButton_->addTarget(std::weak_ptr<void>(), "cancel", [this](Control&) { cancelTapped(); },
                           ControlEvent::touchUpInside);
  addSubview(cancelButton_);

  scopeBar_->setHidden(true);
  addSubview(scopeBar_);
}

// The field's callback captures this, so it is cleared before the bar goes.
SearchBar::~SearchBar() { field_->onReturn = nullptr; }

const std::string& SearchBar::text() const { return field_->text(); }
void SearchBar::setText(std::string_view text) { field_->setText(text); }
const std::string& SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }

// Asks the delegate only when not already editing; a refusal returns false without touching the
// field.
bool SearchBar::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (auto delegate = lockedDelegate(); delegate && !delegate->searchBarShouldBeginEditing(*this)) return false;
  return field_->becomeFirstResponder();
}

// Once the delegate agrees, it reports true whatever the field's own resign does.
bool SearchBar::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (auto delegate = lockedDelegate(); delegate && !delegate->searchBarShouldEndEditing(*this)) return false;
  field_->resignFirstResponder();
  return true;
}

bool SearchBar::isFirstResponder() const { return field_->isFirstResponder(); }

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
  // A repeated request does nothing. The button is unhidden first so a fade-in can be seen, and
  // pending layout runs so the animation starts from current frames.
  if (shows == showsCancelButton_) return;
  showsCancelButton_ = shows;
  cancelButton_->setHidden(false);
  layoutIfNeeded();
  const auto change = [&] {
    field_->setFrame(fieldFrame(shows));
    cancelButton_->setAlpha(shows ? 1 : 0);
  };
  // The copied pointer keeps the button alive for the completion.
  auto button = cancelButton_;
  auto done = [button, shows](bool) {
    // Hides the button only if hiding ended fully transparent; if it was shown again meanwhile,
    // its alpha is no longer 0 and it stays.
    if (!shows && button->alpha() == 0) button->setHidden(true);
  };
  if (animated) {
    animate(kCancelDuration, change, done);
  } else {
    change();
    done(true);
  }
}

void SearchBar::setShowsScopeBar(bool shows) {
  showsScopeBar_ = shows;
  scopeBar_->setHidden(!shows);
  setNeedsLayout();
}

void SearchBar::setScopeButtonTitles(std::vector<std::string> titles) {
  scopeTitles_ = std::move(titles);
  // Keeps the selection within the new titles: index 3 with two titles becomes 1, and no titles
  // gives 0.
  selectedScope_ = std::clamp(selectedScope_, 0, std::max(0, static_cast<int>(scopeTitles_.size()) - 1));
  scopeBar_->setTitles(scopeTitles_);
}

void SearchBar::setSelectedScopeButtonIndex(int index) {
  // Out-of-range indices, including any when there are no titles, leave the selection as it was.
  if (index < 0 || index >= static_cast<int>(scopeTitles_.size())) return;
  selectedScope_ = index;
  scopeBar_->refreshSelection();
}

graphics::Size SearchBar::sizeThatFits(graphics::Size) const {
  // Ignores the offered size: keeps the current width and adds the scope row's height only while
  // that row is shown.
  return {bounds().size.width, kBarHeight + (showsScopeBar_ ? kScopeBarHeight : 0)};
}

graphics::Rect SearchBar::fieldFrame(bool withCancel) const {
  // With the cancel button, the field gives up that button's width plus one margin; the field is
  // centred in the bar's top band.
  const double right = withCancel ? kCancelWidth + kMargin : 0;
  const double width = std::max(0.0, bounds().size.width - 2 * kMargin - right);
  return {kMargin, (kBarHeight - kFieldHeight) / 2, width, kFieldHeight};
}

void SearchBar::layoutSubviews() {
  const double width = bounds().size.width;
  field_->setFrame(fieldFrame(showsCancelButton_));
  // Always placed at the right end, shown or not, so showing it only animates the field's width
  // and the button's alpha.
  cancelButton_->setFrame({width - kMargin - kCancelWidth, (kBarHeight - kFieldHeight) / 2, kCancelWidth, kFieldHeight});
  scopeBar_->setFrame({0, kBarHeight, width, kScopeBarHeight});
}

void SearchBar::draw(graphics::Context& context, const graphics::Rect& rect) {
  // A cool grey-blue band, lighter at the top, with a dark edge beneath.
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  // The gradient runs vertically across the redrawn rect and uses the context's alpha for both
  // stops; save and restore keep the source change local.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, rect.minY(), 0, rect.maxY());
  cairo_pattern_add_color_stop_rgba(gradient, 0, 0.80, 0.84, 0.88, context.alpha());
  cairo_pattern_add_color_stop_rgba(gradient, 1, 0.66, 0.71, 0.77, context.alpha());
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  cairo_restore(cr);
  context.fillRect({rect.minX(), rect.maxY() - 1, rect.width(), 1}, graphics::Fill(graphics::Color::grey(0.45)));
}

void SearchBar::touchesEnded(const TouchSet& touches, const Event& event) {
  // Only single-touch lifts count; the hit area is the field frame grown by one margin on every
  // side.
  if (touches.size() != 1) return;
  // Only a tap on the field begins editing; the band around it takes no part.
  const graphics::Point point = touches.front()->locationInView(this);
  if (field_->frame().insetBy(-kMargin, -kMargin).contains(point)) becomeFirstResponder();
}

void SearchBar::cancelTapped() {
  if (auto delegate = lockedDelegate()) delegate->searchBarCancelButtonClicked(*this);
}

void SearchBar::returnTyped() {
  if (auto delegate = lockedDelegate()) delegate->searchBarSearchButtonClicked(*this);
}

}  // namespace ui
