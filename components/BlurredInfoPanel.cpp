/*
 * Builds a modal overlay from a picture of another view. takeSnapshotOf() draws the view at half
 * scale onto white, and blur() softens that picture in place. The result sits under a translucent
 * dimming view and a rounded card with the title and a scrolling message. showOver() attaches,
 * sizes and fades in the panel. A finished touch calls dismiss(), which fades the panel out and
 * detaches it, and layoutSubviews() fits the card to the message within the margins.
 */
#include "components/BlurredInfoPanel.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"

namespace {

// The snapshot is taken at half a pixel a point: the blur hides the loss and
// has a quarter of the pixels to go through.
constexpr double kSnapshotScale = 0.5;
constexpr int kBoxPasses = 3;
constexpr double kTitleHeight = 24;
constexpr double kTitleGap = 10;

// One box pass along a line of `count` pixels `stride` bytes apart.
void boxLine(std::uint8_t* first, int count, int stride, int radius, std::vector<std::uint8_t>& line) {
  // The line is copied first so the sliding window reads the original values while the pixels are
  // overwritten in place; each pixel is 4 bytes, one per channel.
  line.assign(static_cast<std::size_t>(count) * 4, 0);
  for (int i = 0; i < count; ++i) std::copy_n(first + static_cast<std::ptrdiff_t>(i) * stride, 4, &line[i * 4]);
  const int window = 2 * radius + 1;
  int sums[4] = {0, 0, 0, 0};
  // The edge pixels stand in for what lies beyond the picture.
  auto at = [&](int i, int channel) { return line[std::clamp(i, 0, count - 1) * 4 + channel]; };
  for (int c = 0; c < 4; ++c) {
    // The first window covers pixels -radius to radius, e.g. -2 to 2 for radius 2 (window 5), with
    // the clamped edge value counted for the missing ones.
    for (int i = -radius; i <= radius; ++i) sums[c] += at(i, c);
  }
  for (int i = 0; i < count; ++i) {
    std::uint8_t* pixel = first + static_cast<std::ptrdiff_t>(i) * stride;
    for (int c = 0; c < 4; ++c) {
      pixel[c] = static_cast<std::uint8_t>(sums[c] / window);
      // Slides the window one pixel, adding the pixel entering on the right and dropping the one
      // leaving on the left; the division above truncates.
      sums[c] += at(i + radius + 1, c) - at(i - radius, c);
    }
  }
}

}  // namespace

void BlurredInfoPanel::blur(graphics::Bitmap& bitmap, int radius) {
  if (bitmap.isEmpty() || radius <= 0) return;
  cairo_surface_t* surface = bitmap.cairoSurface();
  // Flushing before reading the data and marking it dirty afterwards keep cairo's view of the
  // surface in step with the direct edits.
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int width = bitmap.pixelWidth(), height = bitmap.pixelHeight();
  std::vector<std::uint8_t> line;
  // Premultiplied pixels average correctly channel by channel.
  for (int pass = 0; pass < kBoxPasses; ++pass) {
    for (int y = 0; y < height; ++y) boxLine(data + static_cast<std::ptrdiff_t>(y) * stride, width, 4, radius, line);
    for (int x = 0; x < width; ++x) boxLine(data + static_cast<std::ptrdiff_t>(x) * 4, height, stride, radius, line);
  }
  cairo_surface_mark_dirty(surface);
}

BlurredInfoPanel::BlurredInfoPanel(std::string title, std::string message)
    : title_(std::move(title)),
      message_(std::move(message)),
      backdrop_(std::make_shared<ui::ImageView>()),
      dimming_(std::make_shared<ui::View>()),
      card_(std::make_shared<ui::View>()),
      titleLabel_(std::make_shared<ui::Label>()),
      messageScroller_(std::make_shared<ui::ScrollView>()),
      messageLabel_(std::make_shared<ui::Label>()) {
  setBackgroundColor(graphics::Color::grey(0.2));
  addSubview(backdrop_);
  dimming_->setBackgroundColor(graphics::Color::grey(0, 0.3));
  // The dimming view ignores touches, so they reach the panel and its touch handlers.
  dimming_->setUserInteractionEnabled(false);
  addSubview(dimming_);

  card_->setBackgroundColor(graphics::Color::grey(1, 0.93));
  card_->layer().setCornerRadius(10);
  card_->setClipsToBounds(true);
  addSubview(card_);
  titleLabel_->setFont(graphics::Font::boldSystemFont(17));
  titleLabel_->setTextAlignment(ui::TextAlignment::center);
  titleLabel_->setText(title_);
  card_->addSubview(titleLabel_);
  messageLabel_->setFont(graphics::Font::systemFont(15));
  messageLabel_->setTextColor(graphics::Color::grey(0.2));
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setLineBreakMode(ui::LineBreakMode::wordWrap);
  messageLabel_->setText(message_);
  messageScroller_->setShowsHorizontalScrollIndicator(false);
  messageScroller_->addSubview(messageLabel_);
  card_->addSubview(messageScroller_);
}

BlurredInfoPanel::~BlurredInfoPanel() = default;

std::shared_ptr<BlurredInfoPanel> BlurredInfoPanel::showOver(const std::shared_ptr<ui::View>& view, std::string title,
                                                             std::string message) {
  auto panel = std::make_shared<BlurredInfoPanel>(std::move(title), std::move(message));
  // Without a view the panel is returned unattached and not showing, so dismiss() on it does
  // nothing.
  if (!view) return panel;
  panel->takeSnapshotOf(*view);
  panel->setFrame({0, 0, view->bounds().width(), view->bounds().height()});
  view->addSubview(panel);
  panel->showing_ = true;
  panel->setAlpha(0);
  ui::animate(kFadeDuration, [&] { panel->setAlpha(1); });
  return panel;
}

void BlurredInfoPanel::takeSnapshotOf(const ui::View& view) {
  graphics::Bitmap snapshot(view.bounds().size, kSnapshotScale);
  {
    graphics::Context context(snapshot);
    // The white ground shows wherever the view draws nothing; the context's scope ends before the
    // bitmap is blurred.
    context.fillRect({{0, 0}, view.bounds().size}, graphics::Fill(graphics::Color::white()));
    ui::compositor::drawContents(context, view);
  }
  // 8 points at scale 0.5 gives a 4-pixel radius.
  blur(snapshot, static_cast<int>(kBlurRadius * kSnapshotScale));
  backdrop_->setImage(graphics::Image::fromBitmap(snapshot));
}

void BlurredInfoPanel::dismiss(bool animated) {
  if (!showing_) return;
  // Cleared before the fade, so a second dismiss() during the animation returns at once; the
  // removal holds only a weak pointer to the panel.
  showing_ = false;
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto leave = [weak](bool) {
    if (auto self = weak.lock()) self->removeFromSuperview();
  };
  if (!animated) return leave(true);
  ui::animate(kFadeDuration, [&] { setAlpha(0); }, leave);
}

void BlurredInfoPanel::touchesEnded(const ui::TouchSet& touches, const ui::Event&) { dismiss(true); }

void BlurredInfoPanel::layoutSubviews() {
  const graphics::Size size = bounds().size;
  backdrop_->setFrame({0, 0, size.width, size.height});
  dimming_->setFrame({0, 0, size.width, size.height});

  const double cardWidth = std::min(kCardMaximumWidth, std::max(0.0, size.width - 2 * kCardMargin));
  const double textWidth = std::max(0.0, cardWidth - 2 * kCardPadding);
  // Measured against an effectively unbounded height to get the message's full height.
  const double messageHeight = messageLabel_->sizeThatFits({textWidth, 1e6}).height;
  const double chrome = 2 * kCardPadding + kTitleHeight + kTitleGap;
  // For a 375 x 667 view: card width min(480, 335) = 335, text width 307, chrome 62. A 100-point
  // message gives a 162-point card. A message taller than the 627 points left by the margins caps
  // the card at 627 and scrolls.
  const double cardHeight = std::min(chrome + messageHeight, std::max(chrome, size.height - 2 * kCardMargin));
  const graphics::Rect card{std::floor((size.width - cardWidth) / 2), std::floor((size.height - cardHeight) / 2),
                            cardWidth, cardHeight};
  card_->setFrame(card);
  titleLabel_->setFrame({kCardPadding, kCardPadding, textWidth, kTitleHeight});
  const double top = kCardPadding + kTitleHeight + kTitleGap;
  messageScroller_->setFrame({kCardPadding, top, textWidth, std::max(0.0, cardHeight - top - kCardPadding)});
  messageLabel_->setFrame({0, 0, textWidth, messageHeight});
  messageScroller_->setContentSize({textWidth, messageHeight});
}
