/*
 * Draws a button whose title, title colour, image and background image are kept in per-state maps.
 * lookup resolves a state by checking the exact state, then its selected, disabled and highlighted
 * parts in that order, then normal. Every setter and every state change goes through
 * refreshContent, which pushes the resolved title, colour and image into the label and image
 * subviews and asks for display and layout. layoutSubviews places the image and title as one
 * group, and draw paints only the background image.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"

namespace ui {

using graphics::Color;
using graphics::Image;
using graphics::Rect;
using graphics::Size;

namespace {

constexpr double kHighlightDarkening = 0.35;
constexpr double kDisabledFade = 0.45;

// The image with a colour laid over its opaque parts, caps kept.
Image overlaid(const Image& image, Color overlay) {
  // An empty image comes back unchanged, so no zero-size bitmap is made.
  if (image.isEmpty()) return image;
  graphics::Bitmap bitmap(image.pixelWidth(), image.pixelHeight(), image.scale());
  {
    graphics::Context context(bitmap);
    context.drawImage(image, graphics::Point{0, 0});
    cairo_t* cr = context.cairo();
    // ATOP keeps the image's own alpha. The colour darkens only pixels the image already covers,
    // and transparent parts stay transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, overlay.red, overlay.green, overlay.blue, overlay.alpha);
    cairo_paint(cr);
  }
  Image result = Image::fromBitmap(bitmap);
  // The bitmap copy is not stretchable, so the source's caps are applied again to keep a
  // stretchable image resizing the same way.
  return image.isStretchable() ? result.stretchable(image.leftCapWidth(), image.topCapHeight()) : result;
}

// The image at a lower opacity, caps kept.
Image faded(const Image& image, double alpha) {
  if (image.isEmpty()) return image;
  graphics::Bitmap bitmap(image.pixelWidth(), image.pixelHeight(), image.scale());
  {
    graphics::Context context(bitmap);
    context.setAlpha(alpha);
    context.drawImage(image, graphics::Point{0, 0});
  }
  Image result = Image::fromBitmap(bitmap);
  return image.isStretchable() ? result.stretchable(image.leftCapWidth(), image.topCapHeight()) : result;
}

// Returns the left edge of the image-plus-title group of the given width. Fill starts at the left
// like left does. With content x 10, width 100 and a group width of 40: right gives 70, and center
// gives 60 − 20 = 40.
double alignedStart(ContentHorizontalAlignment alignment, const Rect& content, double width) {
  switch (alignment) {
    case ContentHorizontalAlignment::left:
    case ContentHorizontalAlignment::fill: return content.minX();
    case ContentHorizontalAlignment::right: return content.maxX() - width;
    case ContentHorizontalAlignment::center: break;
  }
  return content.midX() - width / 2;
}

// The top and height of content of `height` within `content`.
std::pair<double, double> alignedVertically(ContentVerticalAlignment alignment, const Rect& content, double height) {
  switch (alignment) {
    case ContentVerticalAlignment::top: return {content.minY(), height};
    case ContentVerticalAlignment::bottom: return {content.maxY() - height, height};
    // Fill ignores the content's own height and stretches the box over the whole content height.
    case ContentVerticalAlignment::fill: return {content.minY(), content.height()};
    case ContentVerticalAlignment::center: break;
  }
  return {content.midY() - height / 2, height};
}

}  // namespace

Button::Button() : Button(Rect{}) {}

// Normal gets a white title colour by default. The closing refreshContent puts the resolved
// content into the subviews from the start.
Button::Button(const Rect& frame) : Control(frame) {
  titleLabel_->setFont(graphics::Font::systemFont(15));
  titleLabel_->setLineBreakMode(LineBreakMode::middleTruncation);
  titleLabel_->setTextAlignment(TextAlignment::center);
  titleColors_[ControlStates::normal] = Color::white();
  addSubview(imageView_);
  addSubview(titleLabel_);
  refreshContent();
}

// Example: the state is highlighted|selected, and only selected and highlighted entries exist.
// There is no exact match, so state & selected finds the selected entry first, and that entry
// wins. The function returns nullptr only when nothing matches, not even normal.
template <typename T>
const T* Button::lookup(const std::map<ControlState, T>& values, ControlState state) {
  // The exact state, then its parts one by one (selected first), then normal.
  for (ControlState candidate : {state, state & ControlStates::selected, state & ControlStates::disabled,
                                 state & ControlStates::highlighted}) {
    // A part the state lacks masks to normal. That candidate is skipped here so normal is checked
    // only after every real part.
    if (candidate == ControlStates::normal) continue;
    if (auto it = values.find(candidate); it != values.end()) return &it->second;
  }
  auto normal = values.find(ControlStates::normal);
  return normal == values.end() ? nullptr : &normal->second;
}

void Button::setTitle(std::string title, ControlState state) {
  // An empty title stored for a state is still an entry. It is found by lookup and hides the
  // normal title.
  titles_[state] = std::move(title);
  refreshContent();
}

std::string Button::title(ControlState state) const {
  const auto* value = lookup(titles_, state);
  return value ? *value : std::string();
}

void Button::setTitleColor(Color color, ControlState state) {
  titleColors_[state] = color;
  refreshContent();
}

Color Button::titleColor(ControlState state) const {
  const auto* value = lookup(titleColors_, state);
  return value ? *value : Color::white();
}

void Button::setBackgroundImage(Image image, ControlState state) {
  backgroundImages_[state] = std::move(image);
  refreshContent();
}

Image Button::backgroundImage(ControlState state) const {
  const auto* value = lookup(backgroundImages_, state);
  return value ? *value : Image();
}

void Button::setImage(Image image, ControlState state) {
  images_[state] = std::move(image);
  refreshContent();
}

Image Button::image(ControlState state) const {
  const auto* value = lookup(images_, state);
  return value ? *value : Image();
}

void Button::setContentEdgeInsets(graphics::EdgeInsets insets) {
  contentInsets_ = insets;
  // Insets only move content, so a relayout is enough.
  setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
  adjustsWhenHighlighted_ = adjusts;
  refreshContent();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts) {
  adjustsWhenDisabled_ = adjusts;
  refreshContent();
}

Image Button::adjusted(const Image& image, bool ownOfState) const {
  // An image that belongs to the current state, or any image while the state is normal, is shown
  // as given.
  if (ownOfState || image.isEmpty()) return image;
  // When a button is both disabled and highlighted, the disabled fade takes precedence over
  // darkening.
  if (!isEnabled() && adjustsWhenDisabled_) return faded(image, kDisabledFade);
  if (isHighlighted() && adjustsWhenHighlighted_) return overlaid(image, Color::black().withAlpha(kHighlightDarkening));
  return image;
}

void Button::stateDidChange() {
  Control::stateDidChange();
  refreshContent();
}

void Button::refreshContent() {
  const ControlState now = state();
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(currentTitleColor());
  // Any image borrowed from another state is adjusted, including one taken from a partial state
  // such as selected.
  imageView_->setImage(adjusted(currentImage(), now == ControlStates::normal || images_.count(now) > 0));
  setNeedsDisplay();
  setNeedsLayout();
}

// The proposed size is ignored. Example: image 20×20, title 50×18, insets of 5 on every side: 20 +
// 50 + 10 = 80 wide, max(20, 18) + 10 = 30 high.
Size Button::sizeThatFits(Size) const {
  const Size imageSize = currentImage().size();
  // The huge bound asks for the title's natural, unwrapped size.
  const Size titleSize = currentTitle().empty() ? Size{} : titleLabel_->sizeThatFits({1e6, 1e6});
  return {imageSize.width + titleSize.width + contentInsets_.left + contentInsets_.right,
          std::max(imageSize.height, titleSize.height) + contentInsets_.top + contentInsets_.bottom};
}

void Button::layoutSubviews() {
  const Rect content = bounds().inset(contentInsets_);
  const Size imageSize = currentImage().size();
  // The image shrinks to the content area. When insets exceed the bounds, the clamp keeps it at 0
  // rather than negative.
  const double imageWidth = std::min(imageSize.width, std::max(0.0, content.width()));
  const double imageHeight = std::min(imageSize.height, std::max(0.0, content.height()));
  Size titleSize;
  if (!currentTitle().empty()) {
    // The title gets only the width left after the image.
    const double room = std::max(0.0, content.width() - imageWidth);
    titleSize = titleLabel_->sizeThatFits({room, content.height()});
    // With fill, the title spans all of that room; otherwise it keeps its own width, capped at the
    // room.
    titleSize.width = contentHorizontalAlignment() == ContentHorizontalAlignment::fill ? room
                                                                                        : std::min(titleSize.width, room);
    titleSize.height = std::min(titleSize.height, std::max(0.0, content.height()));
  }
  // Whole points keep the title's glyphs sharp.
  const double x = std::round(alignedStart(contentHorizontalAlignment(), content, imageWidth + titleSize.width));
  const auto [imageTop, imageBoxHeight] = alignedVertically(contentVerticalAlignment(), content, imageHeight);
  const auto [titleTop, titleBoxHeight] = alignedVertically(contentVerticalAlignment(), content, titleSize.height);
  imageView_->setFrame({x, std::round(imageTop), imageWidth, imageBoxHeight});
  // The title starts where the image ends, so the two move together as the group is aligned.
  titleLabel_->setFrame({x + imageWidth, std::round(titleTop), titleSize.width, titleBoxHeight});
}

void Button::drawBackgroundImage(graphics::Context& context) {
  const ControlState now = state();
  // Follows the same rule as the foreground image: a background borrowed from another state is
  // darkened or faded.
  const Image image = adjusted(currentBackgroundImage(), now == ControlStates::normal || backgroundImages_.count(now) > 0);
  if (!image.isEmpty()) context.drawImage(image, bounds());
}

// The title and image are subviews and draw themselves, so only the background is painted here.
void Button::draw(graphics::Context& context, const Rect&) { drawBackgroundImage(context); }

}  // namespace ui
