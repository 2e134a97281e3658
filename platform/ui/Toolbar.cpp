/*
 * Lays out a row of bar button items and paints the bar behind them. setItems pairs each item with
 * a view in entries_, reuses the views of items already shown, and hooks each item's change
 * handler to request layout. layoutSubviews refreshes every button from its item and the bar
 * button appearance, measures each entry with widthOf, then shares spacing and flexible space
 * across the width. The background is a tiled image when one is set, else a gradient.
 */
#include "platform/ui/Toolbar.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/Button.h"

namespace ui {

using graphics::Color;
using graphics::Rect;
using graphics::Size;

namespace {

constexpr double kButtonPadding = 8;
constexpr double kMinimumButtonWidth = 30;

// A toolbar's own button: bordered items get a rounded, lightly filled frame.
class BarItemButton : public Button {
 public:
  using Button::Button;
  // Set by refreshButton from the item's style.
  bool bordered = false;

  void draw(graphics::Context& context, const Rect& rect) override {
    // The frame is skipped whenever a background image is set.
    if (bordered && currentBackgroundImage().isEmpty()) {
      const Rect body = bounds().insetBy(0.5, 0.5);
      context.fillRoundedRect(body, 5, Color::white().withAlpha(isHighlighted() ? 0.28 : 0.12));
      context.setStrokeColor(Color::black().withAlpha(0.45));
      context.setLineWidth(1);
      context.strokeRoundedRect(body, 5);
    }
    Button::draw(context, rect);
  }
};

}  // namespace

Toolbar::Toolbar() : Toolbar(Rect{}) {}

Toolbar::Toolbar(const Rect& frame) : View(frame) {}

Toolbar::~Toolbar() {
  // Items that outlive the bar are left with no handler pointing at it.
  for (auto& entry : entries_) entry.item->setChangeHandler(nullptr);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  // Null items are dropped before any entry is built.
  std::erase(items, nullptr);
  std::vector<Entry> entries;
  for (const auto& item : items) {
    auto kept = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.item == item; });
    // An item already on the bar keeps its view; a new item gets one from makeView.
    entries.push_back(kept != entries_.end() ? *kept : Entry{item, makeView(item)});
  }
  for (const Entry& old : entries_) {
    const bool stays = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.item == old.item; });
    if (stays) continue;
    // Removed items lose their handler, and their views leave the bar only if the bar is still
    // their superview.
    old.item->setChangeHandler(nullptr);
    if (old.view && old.view->superview() == this) old.view->removeFromSuperview();
  }
  std::weak_ptr<View> weak = weak_from_this();
  for (const Entry& entry : entries) {
    // The handler holds the bar weakly, so the items the bar owns do not keep it alive.
    entry.item->setChangeHandler([weak] {
      if (auto bar = weak.lock()) bar->setNeedsLayout();
    });
    if (entry.view) addSubview(entry.view);  // in the items' order
  }
  entries_ = std::move(entries);
  items_ = std::move(items);
  setNeedsLayout();
}

std::shared_ptr<View> Toolbar::makeView(const std::shared_ptr<BarButtonItem>& item) {
  switch (item->kind()) {
    case BarButtonItem::Kind::customView: return item->customView();
    case BarButtonItem::Kind::flexibleSpace:
    // Spaces get no view; in layout only their width counts.
    case BarButtonItem::Kind::fixedSpace: return nullptr;
    case BarButtonItem::Kind::button: break;
  }
  auto button = std::make_shared<BarItemButton>();
  button->setTitleColor(Color::grey(0.8), ControlStates::highlighted);
  std::weak_ptr<BarButtonItem> weakItem = item;
  // The action holds the item weakly, so the button does not keep it alive.
  button->addTarget({}, "sendItemAction", [weakItem](Control&) {
    if (auto strong = weakItem.lock()) strong->sendAction();
  }, ControlEvent::touchUpInside);
  refreshButton(*item, *button);
  return button;
}

void Toolbar::refreshButton(const BarButtonItem& item, Button& button) const {
  // The launch's bar button settings reach toolbar titles too.
  const TextAttributes& look = BarAppearance::barButtonItem().titleTextAttributes();
  // This runs on every layout, so appearance changes reach existing buttons at the next layout.
  // Without appearance settings the title is 12-point bold white.
  button.titleLabel()->setFont(look.font.value_or(graphics::Font::boldSystemFont(12)));
  button.setTitleColor(look.textColor.value_or(Color::white()));
  button.setTitle(item.title());
  button.setImage(item.image());
  button.setEnabled(item.isEnabled());
  if (auto* own = dynamic_cast<BarItemButton*>(&button)) {
    // Any style but plain draws the bordered frame.
    own->bordered = item.style() != BarButtonItem::Style::plain;
    own->setNeedsDisplay();
  }
}

std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem& item) const {
  for (const Entry& entry : entries_) {
    if (entry.item.get() == &item) return entry.view;
  }
  return nullptr;
}

double Toolbar::widthOf(const Entry& entry) const {
  const BarButtonItem& item = *entry.item;
  switch (item.kind()) {
    // Flexible spaces get their width later, from the room left over.
    case BarButtonItem::Kind::flexibleSpace: return 0;
    case BarButtonItem::Kind::fixedSpace: return item.width();
    case BarButtonItem::Kind::customView: return entry.view ? entry.view->frame().width() : 0;
    case BarButtonItem::Kind::button: break;
  }
  if (item.width() > 0) return item.width();
  const Size fitted = entry.view->sizeThatFits({1e6, kButtonHeight});
  // A fitted title width of 21.3 gives ceil 22 plus 16 of padding, which is 38; a width of 10
  // gives 26, which is raised to 30.
  return std::max(kMinimumButtonWidth, std::ceil(fitted.width) + 2 * kButtonPadding);
}

// Spacing lies between two neighbours that are not flexible: a flexible
// space is all the spacing its place needs. A row that does not fit gives up
// its spacing, then its edge insets, and never narrows an item.
void Toolbar::layoutSubviews() {
  const Rect b = bounds();
  double fixed = 0;
  int flexible = 0;
  std::vector<double> widths;
  for (const Entry& entry : entries_) {
    // The cast relies on makeView having given each button item a Button.
    if (entry.item->kind() == BarButtonItem::Kind::button) refreshButton(*entry.item, static_cast<Button&>(*entry.view));
    widths.push_back(widthOf(entry));
    fixed += widths.back();
    if (entry.item->kind() == BarButtonItem::Kind::flexibleSpace) ++flexible;
  }
  auto isFlexible = [&](std::size_t i) { return entries_[i].item->kind() == BarButtonItem::Kind::flexibleSpace; };
  int spacedGaps = 0;
  // For button, flexible space, button, button, only the last pair counts, so spacedGaps is 1.
  for (std::size_t i = 0; i + 1 < entries_.size(); ++i) spacedGaps += !isFlexible(i) && !isFlexible(i + 1);

  const double wantedSpacing = kItemSpacing * spacedGaps;
  // overflow is how far the row, at full spacing and insets, exceeds the bounds.
  const double overflow = std::max(0.0, fixed + wantedSpacing + 2 * kEdgeInset - b.width());
  // Overflow is taken from the spacing first, then from the edge insets, half on each side. If
  // wantedSpacing is 30 over 3 gaps, an overflow of 12 leaves each gap 6 with full insets. An
  // overflow of 40 sets the gaps to 0 and cuts each inset by 5, never below 0.
  const double spacing = spacedGaps > 0 ? std::max(0.0, wantedSpacing - overflow) / spacedGaps : 0;
  const double inset = std::max(0.0, kEdgeInset - std::max(0.0, overflow - wantedSpacing) / 2);
  // Any overflow beyond both leaves room at 0, so flexible spaces get no width and the row runs
  // past the right edge.
  const double room = std::max(0.0, b.width() - 2 * inset - fixed - spacing * spacedGaps);
  const double share = flexible > 0 ? room / flexible : 0;

  double x = b.minX() + inset;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    const double width = isFlexible(i) ? share : widths[i];
    if (entry.view) {
      const double height = entry.item->kind() == BarButtonItem::Kind::customView
                                ? entry.view->frame().height()
                                : std::min(b.height(), std::max(kButtonHeight, entry.item->image().size().height));
      // The origin is rounded to whole points; the width is not.
      entry.view->setFrame({std::round(x), std::round(b.midY() - height / 2), width, height});
    }
    x += width;
    if (i + 1 < entries_.size() && !isFlexible(i) && !isFlexible(i + 1)) x += spacing;
  }
}

void Toolbar::setBackgroundImage(graphics::Image image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

// The size asked for is ignored: the bar keeps its current width at the default height.
Size Toolbar::sizeThatFits(Size size) const { return {bounds().width(), kDefaultHeight}; }

void Toolbar::draw(graphics::Context& context, const Rect&) {
  const Rect b = bounds();
  if (!backgroundImage_.isEmpty()) {
    // A background image replaces the gradient and the top lines entirely.
    context.drawTiledImage(backgroundImage_, b);
    return;
  }
  cairo_t* cr = context.cairo();
  // A vertical gradient from a lighter grey at the top to a darker one at the bottom; the pattern
  // is released after the fill.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, b.minY(), 0, b.maxY());
  cairo_pattern_add_color_stop_rgb(gradient, 0, 0.33, 0.34, 0.36);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0.17, 0.18, 0.19);
  cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  // A dark line along the top edge, then a faint light line just beneath it.
  context.fillRect({b.minX(), b.minY(), b.width(), 1}, Color::black().withAlpha(0.5));
  context.fillRect({b.minX(), b.minY() + 1, b.width(), 1}, Color::white().withAlpha(0.12));
}

}  // namespace ui
