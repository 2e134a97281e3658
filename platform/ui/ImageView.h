#pragma once
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Shows an image laid into the bounds by the view's content mode (scale to
// fill by default; a stretchable image keeps its caps). With a highlighted
// image, that one shows while the view is highlighted. Takes no touches by
// default. The image is the layer's contents: it is composited as it is,
// never drawn into a surface of the view's own.
class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const graphics::Rect& frame);
  // Sized to the image, at the origin.
  explicit ImageView(graphics::Image image);

  const graphics::Image& image() const { return image_; }
  void setImage(graphics::Image image);
  const graphics::Image& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(graphics::Image image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  // The image that shows now.
  const graphics::Image& currentImage() const;

  // The image's size.
  graphics::Size sizeThatFits(graphics::Size size) const override;


 private:
  void showCurrentImage() { layer().setContents(currentImage()); }

  graphics::Image image_;
  graphics::Image highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace ui
