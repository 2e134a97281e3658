/*
 * Builds a dark rounded panel holding a label, a spinner and an optional custom view, centred in
 * the view it covers. setMode chooses which parts show and whether the overlay takes touches.
 * panelFrame sizes the panel from the text and the mode, and layoutSubviews stacks the parts
 * inside it. show fades the overlay in; hide fades it out, then finishHiding removes it and tells
 * the delegate. hideAfterDelay schedules an animated hide on the main run loop.
 */
#include "components/TipOverlay.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimation.h"

namespace {

constexpr double kPadding = 16;
constexpr double kMinimumPanelWidth = 120;
constexpr double kMaximumPanelWidth = 260;

}  // namespace

std::shared_ptr<TipOverlay> TipOverlay::over(const std::shared_ptr<ui::View>& view) {
  auto overlay = std::make_shared<TipOverlay>();
  if (view) {
    // The frame is taken from the view's bounds at the moment of creation.
    overlay->setFrame(graphics::Rect(0, 0, view->bounds().width(), view->bounds().height()));
    view->addSubview(overlay);
  }
  return overlay;
}

std::shared_ptr<TipOverlay> TipOverlay::showSpinnerOn(const std::shared_ptr<ui::View>& view, bool animated) {
  auto overlay = over(view);
  overlay->setMode(Mode::indeterminate);
  overlay->show(animated);
  return overlay;
}

TipOverlay::TipOverlay() {
  setBackgroundColor(graphics::Color::clear());
  // The overlay starts invisible; show brings alpha to 1.
  setAlpha(0);
  panel_ = std::make_shared<ui::View>();
  panel_->setBackgroundColor(graphics::Color::grey(0.1, 0.8));
  panel_->layer().setCornerRadius(10);
  addSubview(panel_);
  label_ = std::make_shared<ui::Label>();
  label_->setTextColor(graphics::Color::white());
  label_->setFont(graphics::Font::boldSystemFont(16));
  label_->setTextAlignment(ui::TextAlignment::center);
  label_->setNumberOfLines(0);
  panel_->addSubview(label_);
  spinner_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicator::Style::whiteLarge);
  panel_->addSubview(spinner_);
  spinner_->startAnimating();
}

TipOverlay::~TipOverlay() {
  if (hideTimer_) hideTimer_->invalidate();
}

void TipOverlay::setMode(Mode mode) {
  mode_ = mode;
  // Only the spinner takes touches; text and custom-view tips let them through.
  setUserInteractionEnabled(mode == Mode::indeterminate);
  spinner_->setHidden(mode != Mode::indeterminate);
  if (mode == Mode::indeterminate) spinner_->startAnimating();
  else spinner_->stopAnimating();
  if (customView_) customView_->setHidden(mode != Mode::customView);
  setNeedsLayout();
}

void TipOverlay::setCustomView(std::shared_ptr<ui::View> view) {
  if (customView_) customView_->removeFromSuperview();
  customView_ = std::move(view);
  if (customView_) {
    panel_->addSubview(customView_);
    customView_->setHidden(mode_ != Mode::customView);
  }
  setNeedsLayout();
}

const std::string& TipOverlay::labelText() const { return label_->text(); }

void TipOverlay::setLabelText(std::string text) {
  label_->setText(std::move(text));
  setNeedsLayout();
}

graphics::Rect TipOverlay::panelFrame() const {
  // The panel is at most 260 wide and keeps kPadding clear of each side of the view; the label
  // wraps within that width less the panel's own padding.
  const double maxWidth = std::min(kMaximumPanelWidth, bounds().width() - 2 * kPadding);
  const graphics::Size text =
      label_->text().empty() ? graphics::Size{0, 0} : label_->sizeThatFits({maxWidth - 2 * kPadding, 1000});
  double inner = text.height;
  // 37 is the spinner's side; 8 more separates it from text below, matching the 45 that
  // layoutSubviews steps past it.
  if (mode_ == Mode::indeterminate) inner += 37 + (text.height > 0 ? 8 : 0);
  if (mode_ == Mode::customView && customView_) inner += customView_->bounds().height();
  // In a 320-wide view the panel may be up to 260 wide: text 100 wide gives 132, and text 20 wide
  // gives the minimum 120. The max keeps the clamp's bounds ordered when the view is narrower than
  // 152.
  const double width = std::clamp(text.width + 2 * kPadding, kMinimumPanelWidth, std::max(kMinimumPanelWidth, maxWidth));
  const double height = inner + 2 * kPadding;
  return {(bounds().width() - width) / 2, (bounds().height() - height) / 2, width, height};
}

void TipOverlay::layoutSubviews() {
  const graphics::Rect panel = panelFrame();
  panel_->setFrame(panel);
  double y = kPadding;
  if (mode_ == Mode::indeterminate) {
    spinner_->setFrame(graphics::Rect((panel.width() - 37) / 2, y, 37, 37));
    y += 45;
  } else if (mode_ == Mode::customView && customView_) {
    const auto size = customView_->bounds().size;
    customView_->setFrame(graphics::Rect((panel.width() - size.width) / 2, y, size.width, size.height));
    y += size.height;
  }
  // The label fills whatever the panel has left below the spinner or custom view.
  label_->setFrame(graphics::Rect(kPadding, y, panel.width() - 2 * kPadding, panel.height() - y - kPadding));
}

void TipOverlay::show(bool animated) {
  showing_ = true;
  if (mode_ == Mode::indeterminate) spinner_->startAnimating();
  // Laying out first puts the parts in place before the fade makes them visible.
  layoutSubviews();
  if (!animated) {
    setAlpha(1);
    return;
  }
  ui::animate(kFadeDuration, [this] { setAlpha(1); });
}

void TipOverlay::hide(bool animated) {
  // Hiding an overlay that is not showing does nothing, so the delegate hears once per show.
  if (!showing_) return;
  showing_ = false;
  // A pending delayed hide is cancelled, since this hide already runs.
  if (hideTimer_) hideTimer_->invalidate();
  if (!animated) {
    setAlpha(0);
    return finishHiding();
  }
  // Held weakly, so a fade that ends after the overlay is released does nothing.
  std::weak_ptr<ui::View> weak = weak_from_this();
  ui::animate(kFadeDuration, [this] { setAlpha(0); }, [weak](bool) {
    if (auto self = weak.lock()) static_cast<TipOverlay&>(*self).finishHiding();
  });
}

void TipOverlay::hideAfterDelay(double seconds) {
  // A new delay replaces any earlier one.
  if (hideTimer_) hideTimer_->invalidate();
  std::weak_ptr<ui::View> weak = weak_from_this();
  hideTimer_ = foundation::RunLoop::main().runAfter(seconds, [weak] {
    if (auto self = weak.lock()) static_cast<TipOverlay&>(*self).hide(true);
  });
}

void TipOverlay::finishHiding() {
  // Holding a strong reference keeps the overlay alive through removeFromSuperview until the
  // delegate has been told.
  auto keep = shared_from_this();
  // A hidden overlay may be kept (as the last one shown): its spinner rests.
  spinner_->stopAnimating();
  removeFromSuperview();
  if (auto d = delegate_.lock()) d->tipOverlayWasHidden(*this);
}
