#pragma once
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Geometry.h"

namespace ui {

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

  bool isEmpty() const { return !center && !bounds && !transform && !alpha && !backgroundColor; }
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

  // For animations: set the values to present, clear them when done.
  PresentationOverrides& presentation() { return presentation_; }
  const PresentationOverrides& presentation() const { return presentation_; }
  void clearPresentation() { presentation_ = {}; }

  // The surface the view's last draw() painted, at the window's scale, the
  // size of the bounds it was drawn at; null for a view that does not draw.
  const graphics::Bitmap* backing() const { return backing_ ? &*backing_ : nullptr; }

 private:
  friend class View;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  graphics::Color borderColor_ = graphics::Color::black();
  PresentationOverrides presentation_;
  std::optional<graphics::Bitmap> backing_;
};

}  // namespace ui
