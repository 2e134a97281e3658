/*
 * A view that shows an image, or its highlighted image when it is highlighted and that image is
 * not empty; each setter that changes something calls showCurrentImage. It takes no user
 * interaction by default.
 */
#include "platform/ui/ImageView.h"

namespace ui {

ImageView::ImageView() : ImageView(graphics::Rect{}) {}

ImageView::ImageView(const graphics::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

// The frame is sized to the image, at the origin.
ImageView::ImageView(graphics::Image image) : ImageView(graphics::Rect{{0, 0}, image.size()}) {
  image_ = std::move(image);
  showCurrentImage();
}

void ImageView::setImage(graphics::Image image) {
  // An equal image skips showCurrentImage.
  if (image == image_) return;
  image_ = std::move(image);
  showCurrentImage();
}

void ImageView::setHighlightedImage(graphics::Image image) {
  if (image == highlightedImage_) return;
  highlightedImage_ = std::move(image);
  showCurrentImage();
}

void ImageView::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  showCurrentImage();
}

const graphics::Image& ImageView::currentImage() const {
  return highlighted_ && !highlightedImage_.isEmpty() ? highlightedImage_ : image_;
}

// The proposed size is ignored; the fitting size is the shown image's own.
graphics::Size ImageView::sizeThatFits(graphics::Size) const { return currentImage().size(); }

}  // namespace ui
