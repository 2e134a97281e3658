/*
 * Draws and lays out a navigation bar holding at most a left item (a custom view or a back
 * button), a right view and a title (a custom view or a label). setContent replaces the subviews
 * and lays them out at once. layoutSubviews places the side items first, restyles the back button
 * and label from the bar's own settings laid over the shared appearance, then fits the title into
 * the span between them. Each bar registers with BarAppearance for its lifetime, and the setters
 * mark layout or display so that changes show on the next pass.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace ui {

using graphics::Color;
using graphics::Font;
using graphics::Image;
using graphics::Rect;
using graphics::Size;

namespace {

const Color kDefaultBackground = Color::grey(0.97);
const Color kDefaultHairline = Color::grey(0.7);
const Color kDefaultTint = Color::rgb(0.0, 0.48, 1.0);

// Room around the back button's title: the pointed end on the left.
constexpr double kBackTitleInsetLeft = 13;
constexpr double kBackTitleInsetRight = 8;
constexpr double kChevronWidth = 12;
constexpr double kTitleGap = 8;

// The arrow of a back button without a background image, in the tint.
Image chevron(Color color) {
  const double scale = 2;
  graphics::Bitmap bitmap(Size{kChevronWidth, 21}, scale);
  {
    graphics::Context context(bitmap);
    context.setStrokeColor(color);
    context.setLineWidth(3);
    cairo_t* cr = context.cairo();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 10, 2);
    cairo_line_to(cr, 2, 10.5);
    cairo_line_to(cr, 10, 19);
    // cairo_stroke strokes with the cairo source colour, which is set here directly.
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_stroke(cr);
  }
  return Image::fromBitmap(bitmap);
}

// Rounded to whole points: a 30-high item in a 44-high bar sits at 7.
double centredTop(double barHeight, double height) { return std::round((barHeight - height) / 2); }

}  // namespace

NavigationBar::NavigationBar() : NavigationBar(Rect{0, 0, 320, kHeight}) {}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) { BarAppearance::registerBar(this); }

NavigationBar::~NavigationBar() { BarAppearance::unregisterBar(this); }

void NavigationBar::setBackgroundImage(Image image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
  titleTextAttributes_ = std::move(attributes);
  setNeedsLayout();
}

void NavigationBar::setTintColor(std::optional<Color> color) {
  tintColor_ = color;
  setNeedsLayout();
}

Image NavigationBar::effectiveBackgroundImage() const {
  // An unset image on the bar falls back to the shared appearance's.
  return backgroundImage_ ? backgroundImage_ : appearance().backgroundImage();
}

Color NavigationBar::effectiveTitleColor() const {
  // The bar's own attributes are laid over the appearance's; the colour is black when neither sets
  // one.
  const auto attributes = appearance().titleTextAttributes().overlaidWith(titleTextAttributes_);
  return attributes.textColor.value_or(Color::black());
}

Font NavigationBar::effectiveTitleFont() const {
  const auto attributes = appearance().titleTextAttributes().overlaidWith(titleTextAttributes_);
  return attributes.font.value_or(Font::boldSystemFont(17));
}

Color NavigationBar::effectiveTintColor() const {
  if (tintColor_) return *tintColor_;
  // The bar's tint wins, then the appearance's, then kDefaultTint.
  return appearance().tintColor().value_or(kDefaultTint);
}

void NavigationBar::setContent(Content content) {
  content_ = std::move(content);
  // Rebuilt and laid out straight away rather than at the next layout pass, so the new items have
  // frames at once.
  rebuildSubviews();
  layoutSubviews();
  setNeedsDisplay();
}

void NavigationBar::rebuildSubviews() {
  // Views of an earlier screen leave; the new ones come in.
  const auto old = subviews();
  for (const auto& view : old) view->removeFromSuperview();
  backButton_.reset();
  titleLabel_.reset();

  // A left view takes the place of the back button, and a title view takes the place of the label.
  if (content_.leftView) {
    addSubview(content_.leftView);
  } else if (content_.backTitle) {
    backButton_ = std::make_shared<Button>();
    // The button's action holds the bar weakly, so the button keeps no bar alive; a tap after the
    // bar is gone, or with no onBack set, does nothing.
    std::weak_ptr<View> weakSelf = weak_from_this();
    backButton_->addTarget(std::weak_ptr<void>(), "back",
                           [weakSelf](Control&) {
                             auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock());
                             if (self && self->onBack) self->onBack();
                           },
                           ControlEvent::touchUpInside);
    addSubview(backButton_);
  }
  if (content_.rightView) addSubview(content_.rightView);
  if (content_.titleView) {
    addSubview(content_.titleView);
  } else {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::center);
    titleLabel_->setText(content_.title);
    addSubview(titleLabel_);
  }
}

void NavigationBar::styleBackButton() {
  const auto& itemLook = BarAppearance::barButtonItem();
  const auto& attributes = itemLook.titleTextAttributes();
  const Image plate = itemLook.backButtonBackgroundImage();
  auto& button = *backButton_;
  button.setTitle(*content_.backTitle);
  if (plate) {
    const Size size = plate.size();
    // A plate that is not stretchable is made stretchable with half its width and height, 15 and
    // 15 for a 30 by 30 image.
    button.setBackgroundImage(plate.isStretchable()
                                  ? plate
                                  : plate.stretchable(static_cast<int>(size.width / 2), static_cast<int>(size.height / 2)));
    button.setImage({});
    button.setTitleColor(attributes.textColor.value_or(Color::white()));
    button.titleLabel()->setFont(attributes.font.value_or(Font::boldSystemFont(12)));
    button.setContentEdgeInsets({0, kBackTitleInsetLeft, 0, kBackTitleInsetRight});
  } else {
    // Without a plate, the arrow and the title take the tint, but title attributes from the
    // appearance still win for colour and font.
    const Color tint = effectiveTintColor();
    button.setBackgroundImage({});
    button.setImage(chevron(tint));
    button.setTitleColor(attributes.textColor.value_or(tint));
    button.titleLabel()->setFont(attributes.font.value_or(Font::systemFont(17)));
    button.setContentEdgeInsets({0, 0, 0, 0});
  }
  Size fitted = button.sizeThatFits({1e6, kBackButtonHeight});
  double width = std::ceil(fitted.width);
  if (plate) width = std::max(width, plate.size().width);
  // A long title gives way to the screen's title: at most a third of the bar.
  width = std::min(width, std::floor(bounds().width() / 3));
  button.setFrame({kSideMargin, centredTop(bounds().height(), kBackButtonHeight), width, kBackButtonHeight});
}

void NavigationBar::styleTitleLabel() {
  titleLabel_->setFont(effectiveTitleFont());
  titleLabel_->setTextColor(effectiveTitleColor());
}

std::pair<double, double> NavigationBar::titleSpan() const {
  double left = kSideMargin, right = bounds().width() - kSideMargin;
  // A custom left view, or else the back button, bounds the title's span on the left.
  const View* leftView = content_.leftView ? content_.leftView.get() : backButton_.get();
  if (leftView) left = leftView->frame().maxX() + kTitleGap;
  if (content_.rightView) right = content_.rightView->frame().minX() - kTitleGap;
  // The right end never falls below the left, so the span's width is never negative.
  return {left, std::max(left, right)};
}

void NavigationBar::layoutSubviews() {
  const double width = bounds().width(), height = bounds().height();
  if (content_.leftView) {
    const Size size = content_.leftView->bounds().size;
    content_.leftView->setFrame({kSideMargin, centredTop(height, size.height), size.width, size.height});
  }
  // Restyled at each layout so that tint and appearance changes reach the button.
  if (backButton_) styleBackButton();
  if (content_.rightView) {
    const Size size = content_.rightView->bounds().size;
    content_.rightView->setFrame({width - kSideMargin - size.width, centredTop(height, size.height), size.width, size.height});
  }
  const auto [spanLeft, spanRight] = titleSpan();
  View* title = content_.titleView ? content_.titleView.get() : titleLabel_.get();
  if (!title) return;
  if (titleLabel_) styleTitleLabel();
  Size size = content_.titleView ? title->bounds().size : titleLabel_->sizeThatFits({width, height});
  // Narrowed to the free span; a label also takes the bar's full height.
  size.width = std::min(size.width, spanRight - spanLeft);
  if (!content_.titleView) size.height = height;
  // Centred in the bar when it fits there, else pushed into the free span.
  double x = std::round((width - size.width) / 2);
  // For a 320-wide bar, a 200-wide title and a span of 100 to 290, the centred x of 60 is clamped
  // up to 100.
  x = std::clamp(x, spanLeft, std::max(spanLeft, spanRight - size.width));
  title->setFrame({x, centredTop(height, size.height), size.width, size.height});
}

// Keeps the offered width; only the height is fixed.
Size NavigationBar::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void NavigationBar::draw(graphics::Context& context, const Rect& rect) {
  const Image image = effectiveBackgroundImage();
  if (image) {
    // A plain image is laid side by side, as bar images are made as tiles;
    // a stretchable one fills the bar.
    if (image.isStretchable()) context.drawImage(image, rect);
    else context.drawTiledImage(image, rect);
    return;
  }
  context.fillRect(rect, kDefaultBackground);
  // A half-point hairline along the bottom of the drawn rect.
  context.fillRect({rect.minX(), rect.maxY() - 0.5, rect.width(), 0.5}, kDefaultHairline);
}

void NavigationBar::didMoveToWindow() {
  // Settings made while the bar was away show when it comes back.
  setNeedsLayout();
  setNeedsDisplay();
}

}  // namespace ui
