#include "platform/ui/ImageView.h"

#include "platform/graphics/Context.h"

namespace ui {

ImageView::ImageView() : ImageView(graphics::Rect{}) {}

ImageView::ImageView(const graphics::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(graphics::Image image) : ImageView(graphics::Rect{{0, 0}, image.size()}) {
  image_ = std::move(image);
}

void ImageView::setImage(graphics::Image image) {
  if (image == image_) return;
  image_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(graphics::Image image) {
  if (image == highlightedImage_) return;
  highlightedImage_ = std::move(image);
  if (highlighted_) setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  if (!highlightedImage_.isEmpty()) setNeedsDisplay();
}

const graphics::Image& ImageView::currentImage() const {
  return highlighted_ && !highlightedImage_.isEmpty() ? highlightedImage_ : image_;
}

graphics::Size ImageView::sizeThatFits(graphics::Size) const { return currentImage().size(); }

// The image is drawn at the size of the bounds, whatever the content mode,
// so a new size draws it again.
void ImageView::layoutSubviews() {
  if (bounds().size != drawnSize_) setNeedsDisplay();
}

void ImageView::draw(graphics::Context& context, const graphics::Rect& rect) {
  drawnSize_ = bounds().size;
  const graphics::Image& image = currentImage();
  if (image.isEmpty()) return;
  const ContentMode mode = contentMode();
  context.drawImage(image, placeContent(mode, image.size(), bounds()));
}

}  // namespace ui
