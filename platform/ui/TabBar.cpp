/*
 * Implements the tab bar, whose items share its width equally. Each item's icon, title and badge
 * frames, and the selection indicator's frame, are derived from the item frame. Images and the
 * selected tint fall back from the bar's own setting to its appearance, then to built-in defaults.
 * Drawing goes background and indicator first, then every item, then every badge. A tap counts
 * only when a single touch begins and ends on the same item, and it is reported through
 * onItemTapped.
 */
#include "platform/ui/TabBar.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLines.h"
#include "platform/ui/Touch.h"

namespace ui {

using graphics::Color;
using graphics::Font;
using graphics::Image;
using graphics::Rect;
using graphics::Size;

namespace {

const Color kDefaultBackground = Color::grey(0.13);
const Color kDefaultHairline = Color::grey(0.32);
const Color kDefaultSelectedTint = Color::rgb(0.25, 0.62, 1.0);
const Color kUnselectedTint = Color::grey(0.6);
const Color kBadgeColor = Color::rgb(0.86, 0.16, 0.12);

// The icon over the title, both well inside the bar, so that an indicator
// drawn over the item's height encloses both.
constexpr double kIconTop = 4;
constexpr double kTitleGap = 1;
constexpr double kBadgeHeight = 18;
constexpr double kBadgePadding = 5;

Font titleFont() { return Font::boldSystemFont(10); }
Font badgeFont() { return Font::boldSystemFont(13); }

// The image's shape filled with one colour, fitted into `box` keeping its proportions.
void drawTemplate(graphics::Context& context, const Image& image, const Rect& box, Color color) {
  const Size size = image.size();
  if (size.isEmpty()) return;
  // Only scales down, never up; e.g. a 60×20 image in a 30×30 box gets fit 0.5 and is drawn 30×10,
  // centred in the box.
  const double fit = std::min({1.0, box.width() / size.width, box.height() / size.height});
  const double w = size.width * fit, h = size.height * fit;
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  cairo_translate(cr, box.midX() - w / 2, box.minY() + (box.height() - h) / 2);
  cairo_scale(cr, fit / image.scale(), fit / image.scale());
  // The image serves only as a mask, so its own colours are replaced by `color`, whose alpha is
  // multiplied by the context's alpha so a faded context fades the icon too.
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * context.alpha());
  cairo_mask_surface(cr, image.cairoSurface(), 0, 0);
  cairo_restore(cr);
}

}  // namespace

// Titles joined by spaces, each badge in parentheses after its title; e.g. "Mail(3) Contacts".
std::string TabBar::debugText() const {
  std::string text;
  for (const Item& item : items_) {
    if (!text.empty()) text += ' ';
    text += item.title;
    if (item.badgeValue) text += "(" + *item.badgeValue + ")";
  }
  return text;
}

TabBar::TabBar() : TabBar(Rect{0, 0, 320, kHeight}) {}

// The bar stays registered with BarAppearance for its whole life; the destructor unregisters it.
TabBar::TabBar(const Rect& frame) : View(frame) { BarAppearance::registerBar(this); }

TabBar::~TabBar() { BarAppearance::unregisterBar(this); }

void TabBar::setBackgroundImage(Image image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

void TabBar::setSelectionIndicatorImage(Image image) {
  selectionIndicatorImage_ = std::move(image);
  setNeedsDisplay();
}

void TabBar::setSelectedImageTintColor(std::optional<Color> color) {
  selectedTint_ = color;
  setNeedsDisplay();
}

Image TabBar::effectiveBackgroundImage() const {
  return backgroundImage_ ? backgroundImage_ : appearance().backgroundImage();
}

Image TabBar::effectiveSelectionIndicatorImage() const {
  return selectionIndicatorImage_ ? selectionIndicatorImage_ : appearance().selectionIndicatorImage();
}

Color TabBar::effectiveSelectedTintColor() const {
  if (selectedTint_) return *selectedTint_;
  if (auto tint = appearance().selectedImageTintColor()) return *tint;
  // Order: the bar's own tint, then the appearance's selected-image tint, then the appearance's
  // general tint, then the built-in blue.
  return appearance().tintColor().value_or(kDefaultSelectedTint);
}

void TabBar::setItems(std::vector<Item> items) {
  if (items == items_) return;
  items_ = std::move(items);
  // A selection past the end of the new items is cleared rather than left pointing at nothing.
  if (selected_ && *selected_ >= items_.size()) selected_.reset();
  setNeedsDisplay();
}

void TabBar::setSelectedIndex(std::optional<std::size_t> index) {
  // An index out of range counts as no selection, so it can clear the current one.
  if (index && *index >= items_.size()) index.reset();
  if (index == selected_) return;
  selected_ = index;
  setNeedsDisplay();
}

std::optional<Rect> TabBar::placeOfText(const std::string& text) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The first item with exactly that title wins.
    if (items_[i].title == text) return itemFrame(i);
  }
  return std::nullopt;
}

Rect TabBar::itemFrame(std::size_t index) const {
  if (index >= items_.size()) return {};
  // Each edge is rounded on its own, so neighbours meet without gaps; e.g. 320 wide with 3 items
  // gives edges 0, 107, 213 and 320, so widths of 107, 106 and 107.
  const double width = bounds().width() / static_cast<double>(items_.size());
  const double left = std::round(width * static_cast<double>(index));
  const double right = std::round(width * static_cast<double>(index + 1));
  return {left, 0, right - left, bounds().height()};
}

Rect TabBar::badgeFrame(std::size_t index) const {
  if (index >= items_.size() || !items_[index].badgeValue) return {};
  const double textWidth = badgeFont().measure(*items_[index].badgeValue).width;
  // At least as wide as it is high, so short text gives a circle; e.g. text 8 wide gives max(18, 8
  // + 10) = 18.
  const double width = std::max(kBadgeHeight, std::ceil(textWidth) + 2 * kBadgePadding);
  const Rect item = itemFrame(index);
  // Over the icon's top right corner, kept inside the item.
  const double x = std::min(std::round(item.midX() + 4), item.maxX() - width - 1);
  return {x, 2, width, kBadgeHeight};
}

std::optional<std::size_t> TabBar::itemAt(graphics::Point point) const {
  if (!bounds().contains(point)) return std::nullopt;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (itemFrame(i).contains(point)) return i;
  }
  return std::nullopt;
}

Rect TabBar::iconFrame(std::size_t index) const {
  const Rect item = itemFrame(index);
  if (item.isEmpty()) return {};
  return {item.minX(), kIconTop, item.width(), kIconSize};
}

Rect TabBar::titleFrame(std::size_t index) const {
  if (index >= items_.size() || items_[index].title.empty()) return {};
  const Rect item = itemFrame(index);
  const Font font = titleFont();
  // Capped at the item width less 4, and drawItem also clips to the item inset by 2, so a long
  // title is cut off at the item's edges.
  const double width = std::min(std::ceil(font.measure(items_[index].title).width), item.width() - 4);
  return {std::round(item.midX() - width / 2), kIconTop + kIconSize + kTitleGap, width, std::ceil(font.lineHeight())};
}

Rect TabBar::selectionIndicatorFrame() const {
  if (!selected_) return {};
  const Image indicator = effectiveSelectionIndicatorImage();
  // With no indicator image from the bar or its appearance the frame is empty, and drawBackground
  // draws no indicator.
  if (!indicator) return {};
  const Rect item = itemFrame(*selected_);
  // A stretchable indicator fills the whole item.
  if (indicator.isStretchable()) return item;
  // At its own size, centred on the item.
  const Size size = indicator.size();
  return {std::round(item.midX() - size.width / 2), std::round(item.midY() - size.height / 2), size.width, size.height};
}

Size TabBar::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void TabBar::draw(graphics::Context& context, const Rect& rect) {
  drawBackground(context, rect);
  for (std::size_t i = 0; i < items_.size(); ++i) drawItem(context, i);
  // Badges get a second pass so that no item drawn later can cover one.
  for (std::size_t i = 0; i < items_.size(); ++i) drawBadge(context, i);
}

void TabBar::drawBackground(graphics::Context& context, const Rect& rect) {
  const Image image = effectiveBackgroundImage();
  if (image) {
    if (image.isStretchable()) context.drawImage(image, rect);
    else context.drawTiledImage(image, rect);
  } else {
    context.fillRect(rect, kDefaultBackground);
    // A half-point hairline along the top of the drawn area.
    context.fillRect({rect.minX(), rect.minY(), rect.width(), 0.5}, kDefaultHairline);
  }
  const Rect indicator = selectionIndicatorFrame();
  if (!indicator.isEmpty()) context.drawImage(effectiveSelectionIndicatorImage(), indicator);
}

void TabBar::drawItem(graphics::Context& context, std::size_t index) {
  const Item& item = items_[index];
  const bool selected = selected_ == index;
  const Color color = selected ? effectiveSelectedTintColor() : kUnselectedTint;
  // The selected image is used only while the item is selected and one is set; either way the icon
  // is tinted with `color`.
  const Image& icon = selected && item.selectedImage ? item.selectedImage : item.image;
  if (icon) drawTemplate(context, icon, iconFrame(index), color);
  const Rect title = titleFrame(index);
  if (title.isEmpty()) return;
  context.save();
  context.clipToRect(itemFrame(index).insetBy(2, 0));
  graphics::drawTextLine(context, item.title, titleFont(), color, title.origin);
  context.restore();
}

void TabBar::drawBadge(graphics::Context& context, std::size_t index) {
  const Rect badge = badgeFrame(index);
  if (badge.isEmpty()) return;
  // A white ring 1.5 wide, under the red badge.
  context.fillRoundedRect(badge.insetBy(-1.5, -1.5), kBadgeHeight / 2 + 1.5, Color::white());
  context.fillRoundedRect(badge, kBadgeHeight / 2, kBadgeColor);
  const Font font = badgeFont();
  const std::string& text = *items_[index].badgeValue;
  const Size size = font.measure(text);
  graphics::drawTextLine(context, text, font, Color::white(),
                         {badge.midX() - size.width / 2, badge.midY() - size.height / 2});
}

void TabBar::touchesBegan(const TouchSet& touches, const Event&) {
  pressed_.reset();
  // Only a single-finger touch can press an item; with more fingers nothing is pressed.
  if (touches.size() == 1) pressed_ = itemAt(touches.front()->locationInView(this));
}

void TabBar::touchesEnded(const TouchSet& touches, const Event&) {
  const auto began = pressed_;
  pressed_.reset();
  if (!began || touches.empty()) return;
  // The touch must end over the item it began on; ending on another item or off the bar drops the
  // tap.
  if (itemAt(touches.front()->locationInView(this)) != began) return;
  if (onItemTapped) onItemTapped(*began);
}

void TabBar::touchesCancelled(const TouchSet&, const Event&) { pressed_.reset(); }

void TabBar::didMoveToWindow() { setNeedsDisplay(); }

}  // namespace ui
