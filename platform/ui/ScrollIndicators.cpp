/*
 * Draws up to two thin bars inside the scroll view, placed in its bounds, whose origin is the
 * scroll offset, so they stay put on screen while the content moves. Each bar's length follows the
 * visible share of the content and its position follows the offset; an axis that cannot scroll
 * gets no bar. fadeOut starts a 60-per-second timer that fades them after a delay and then hides
 * them; show or hide stops that fade.
 */
#include "platform/ui/ScrollIndicators.h"

#include <algorithm>

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// Length and position along one axis of a bar in a track of `track` points.
std::pair<double, double> barSpan(double visible, double content, double offset, double track) {
  // A 300-point track, 300 visible and 900 of content give a 100-point bar; offset 300 of a 600
  // range is 0.5, putting it at 100.
  const double length = std::clamp(track * visible / content, ScrollIndicators::kMinimumLength, track);
  const double range = content - visible;
  // Offsets past either end are clamped so the bar stays in its track; with nothing to scroll it
  // sits at 0.
  const double fraction = range > 0 ? std::clamp(offset / range, 0.0, 1.0) : 0;
  return {length, (track - length) * fraction};
}

}  // namespace

ScrollIndicators::~ScrollIndicators() { stopFade(); }

std::shared_ptr<View> ScrollIndicators::makeBar() {
  auto bar = std::make_shared<View>();
  bar->setUserInteractionEnabled(false);
  bar->setBackgroundColor(graphics::Color::grey(0, 0.45));
  bar->layer().setCornerRadius(kThickness / 2);
  return bar;
}

void ScrollIndicators::show(View& scrollView, graphics::Size contentSize, bool horizontal, bool vertical) {
  stopFade();
  const graphics::Rect b = scrollView.bounds();
  horizontal = horizontal && contentSize.width > b.width();
  vertical = vertical && contentSize.height > b.height();
  if (!horizontal && !vertical) return hide();
  // Where both show, each leaves the corner to the other.
  const double corner = horizontal && vertical ? kThickness + kInset : 0;
  // Makes the bar only when needed, adds it back if it was taken out, and sets alpha 1 to undo any
  // fade.
  auto place = [&](std::shared_ptr<View>& bar, bool wanted, auto frameOf) {
    if (!wanted) {
      if (bar) bar->removeFromSuperview();
      bar.reset();
      return;
    }
    if (!bar) bar = makeBar();
    if (bar->superview() != &scrollView) scrollView.addSubview(bar);
    bar->setAlpha(1);
    bar->setFrame(frameOf());
  };
  place(horizontal_, horizontal, [&] {
    const double track = b.width() - 2 * kInset - corner;
    const auto [length, at] = barSpan(b.width(), contentSize.width, b.x(), track);
    // Starting from b.x(), the scroll offset, keeps the bar at the same place on screen.
    return graphics::Rect(b.x() + kInset + at, b.maxY() - kInset - kThickness, length, kThickness);
  });
  place(vertical_, vertical, [&] {
    const double track = b.height() - 2 * kInset - corner;
    const auto [length, at] = barSpan(b.height(), contentSize.height, b.y(), track);
    return graphics::Rect(b.maxX() - kInset - kThickness, b.y() + kInset + at, kThickness, length);
  });
  keepOnTop(scrollView);
}

void ScrollIndicators::keepOnTop(View& scrollView) {
  for (const auto& bar : {horizontal_, vertical_}) {
    // Only a bar that is not already last is moved, so repeated calls do not reorder other
    // subviews.
    if (bar && bar->superview() == &scrollView && scrollView.subviews().back() != bar) scrollView.bringSubviewToFront(bar.get());
  }
}

void ScrollIndicators::fadeOut(View& scrollView) {
  // A fade already running keeps its start, so repeated calls do not push the delay back.
  if (!isShowing() || fadeTimer_) return;
  auto& loop = foundation::RunLoop::main();
  const double start = loop.now() + kFadeDelay;
  // The timer lives no longer than this object, which the scroll view owns.
  fadeTimer_ = loop.scheduleTimer(1.0 / 60, true, [this, start](foundation::Timer&) {
    // During the delay alpha exceeds 1, hence the min; at 0 hide removes the bars and stops this
    // timer.
    const double alpha = 1 - (foundation::RunLoop::main().now() - start) / kFadeDuration;
    if (alpha <= 0) return hide();
    for (const auto& bar : {horizontal_, vertical_}) {
      if (bar) bar->setAlpha(std::min(alpha, 1.0));
    }
  });
}

void ScrollIndicators::stopFade() {
  if (fadeTimer_) fadeTimer_->invalidate();
  fadeTimer_.reset();
}

// The bars are dropped, not kept; the next show makes new ones.
void ScrollIndicators::hide() {
  stopFade();
  for (auto* bar : {&horizontal_, &vertical_}) {
    if (*bar) (*bar)->removeFromSuperview();
    bar->reset();
  }
}

}  // namespace ui
