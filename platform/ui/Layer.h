#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Transform3D.h"
#include "platform/ui/LayerAnimation.h"

namespace ui {

class View;

// What view animations can animate.
enum class AnimatableProperty { center, bounds, transform, alpha, backgroundColor, transform3D };

// The values compositing draws a view with. The model values live on the
// View; an animation lays presented values over them without touching the
// model, which changes at once.
struct LayerState {
  graphics::Point center;
  graphics::Rect bounds;
  graphics::AffineTransform transform;
  double alpha = 1;
  graphics::Fill backgroundColor;
};

// Presented values that differ from the model while an animation runs. Each
// one left unset shows the model's value, so a model change to an
// unanimated property shows at once.
struct PresentationOverrides {
  std::optional<graphics::Point> center;
  std::optional<graphics::Rect> bounds;
  std::optional<graphics::AffineTransform> transform;
  std::optional<double> alpha;
  std::optional<graphics::Fill> backgroundColor;
  std::optional<graphics::Transform3D> transform3D;
  // A running transition: the old rendering and how far the change has come.
  std::optional<TransitionPresentation> transition;

  bool isEmpty() const {
    return !center && !bounds && !transform && !alpha && !backgroundColor && !transform3D && !transition;
  }
};

// What backs a view on screen beyond its geometry: the corner and border of
// its shape, the surface its draw() painted, and the presentation values.
// Every view has one (View::layer()); compositing reads it at each render.
class Layer {
 public:
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius > 0 ? radius : 0; }

  // The border lies inside the bounds, over the content and the subviews.
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) { borderWidth_ = width > 0 ? width : 0; }
  graphics::Color borderColor() const { return borderColor_; }
  void setBorderColor(graphics::Color color) { borderColor_ = color; }

  // The view's alpha, by the layer's name for it.
  double opacity() const;
  void setOpacity(double opacity);

  // A 3D transform applied about the centre after the view's own (2D)
  // transform. Compositing projects the layer's rectangle through it and
  // through the superview's sublayerTransform. Hit testing and coordinate
  // conversion see only the 2D transform.
  const graphics::Transform3D& transform3D() const { return transform3D_; }
  void setTransform3D(const graphics::Transform3D& transform);
  graphics::Transform3D presentedTransform3D() const { return presentation_.transform3D.value_or(transform3D_); }
  // Applied to the subviews about the bounds' centre: where a perspective
  // (m34) for them all is set.
  const graphics::Transform3D& sublayerTransform() const { return sublayerTransform_; }
  void setSublayerTransform(const graphics::Transform3D& transform) { sublayerTransform_ = transform; }

  // Keyed animations. Adding under a key in use replaces that animation; a
  // transition is kept under "transition" unless given a key. Animations
  // are removed when they end, those repeating forever never.
  static constexpr const char* kTransitionKey = "transition";
  void addAnimation(const BasicAnimation& animation, const std::string& key);
  void addAnimation(const Transition& transition, const std::string& key = kTransitionKey);
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();
  // A basic animation running under the key.
  std::optional<BasicAnimation> animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;

  // For animations: set the values to present, clear them when done.
  PresentationOverrides& presentation() { return presentation_; }
  const PresentationOverrides& presentation() const { return presentation_; }
  void clearPresentation() { presentation_ = {}; }

  // The surface the view's last draw() painted, at the window's scale, the
  // size of the bounds it was drawn at; null for a view that does not draw.
  const graphics::Bitmap* backing() const { return backing_ ? &*backing_ : nullptr; }
  // Lets go of the drawn surface (whoever shares it keeps it); a view that
  // shows is drawn again at the next display pass.
  void releaseBacking() {
    backing_.reset();
    contentChanged();
  }

  // An image shown as the content of a view that does not draw, laid into
  // the bounds by the view's content mode. Compositing paints it straight
  // from the image's own pixels: a picture on screen costs no second copy.
  const graphics::Image& contents() const { return contents_; }
  void setContents(graphics::Image image) {
    contents_ = std::move(image);
    contentChanged();
  }

  // Counts the changes of what the layer shows as its content: each draw
  // into its surface, the surface let go of, a new image. What put the
  // frame together last sees by it that the content must be shown again.
  std::uint64_t contentVersion() const { return contentVersion_; }

 private:
  friend class View;
  void contentChanged() { ++contentVersion_; }

  View* owner_ = nullptr;  // the view this layer is part of
  std::uint64_t contentVersion_ = 0;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  graphics::Color borderColor_ = graphics::Color::black();
  PresentationOverrides presentation_;
  std::optional<graphics::Bitmap> backing_;
  graphics::Image contents_;
  graphics::Transform3D transform3D_;
  graphics::Transform3D sublayerTransform_;
};

}  // namespace ui
