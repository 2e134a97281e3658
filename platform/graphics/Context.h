#pragma once
#include <cairo.h>

#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace graphics {

class Bitmap;

// A drawing context over cairo, in points with y growing downwards. Pattern
// fills are anchored at the context's origin as it was when the context was
// made (a view's top left), whatever transform is in effect later, as the
// platform anchors pattern phase in the context's base space.
//
// State that save()/restore() keep: cairo's (transform, clip, line width,
// antialiasing) and ours (fill, stroke colour, alpha, font smoothing).
class Context {
 public:
  // Draws through someone else's cairo_t (a view's backing surface); takes a
  // reference of its own.
  explicit Context(cairo_t* cr);
  // Draws into a bitmap, in points.
  explicit Context(Bitmap& bitmap);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // For text layout and anything else that draws with cairo itself. What it
  // draws is not multiplied by alpha(); text drawing reads alpha() itself.
  cairo_t* cairo() const { return cr_; }

  void save();
  void restore();

  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void concat(const AffineTransform& transform);
  // The current transform from user space to the context's base space.
  AffineTransform transform() const;

  // Intersects the clip with a rectangle in user space.
  void clipToRect(const Rect& rect);
  // The clip's bounding box in user space.
  Rect clipBounds() const;

  // Multiplies everything this context draws (not cairo() calls).
  void setAlpha(double alpha);
  double alpha() const { return state().alpha; }

  void setFill(const Fill& fill) { state().fill = fill; }
  void setFillColor(Color color) { state().fill = Fill(color); }
  const Fill& fill() const { return state().fill; }
  void setStrokeColor(Color color) { state().strokeColor = color; }
  Color strokeColor() const { return state().strokeColor; }
  void setLineWidth(double width);

  // The platform's four font smoothing switches. Smoothing on gives grey
  // antialiased glyphs with hinting off; subpixel positioning on keeps glyph
  // positions unrounded. Text layout picks these up from cairo().
  void setAllowsFontSmoothing(bool allows);
  void setShouldSmoothFonts(bool should);
  void setAllowsFontSubpixelPositioning(bool allows);
  void setShouldSubpixelPositionFonts(bool should);

  void fillRect(const Rect& rect);
  void fillRect(const Rect& rect, const Fill& fill);
  // Makes the rectangle fully transparent.
  void clearRect(const Rect& rect);
  // The stroke lies centred on the rectangle's edges.
  void strokeRect(const Rect& rect);
  void fillRoundedRect(const Rect& rect, double radius);
  void fillRoundedRect(const Rect& rect, double radius, const Fill& fill);
  void strokeRoundedRect(const Rect& rect, double radius);
  void fillEllipse(const Rect& rect);
  void strokeLine(Point from, Point to);

  // Scales the image into the rectangle; a stretchable image keeps its caps.
  void drawImage(const Image& image, const Rect& rect);
  // At the image's own size.
  void drawImage(const Image& image, Point origin);
  // Repeats the image over the rectangle, anchored at the context's origin.
  void drawTiledImage(const Image& image, const Rect& rect);

 private:
  struct State {
    Fill fill = Fill(Color::black());
    Color strokeColor = Color::black();
    double alpha = 1;
    bool allowsSmoothing = true, shouldSmooth = true;
    bool allowsSubpixel = true, shouldSubpixel = true;
  };
  State& state() { return states_.back(); }
  const State& state() const { return states_.back(); }

  void applyFontOptions();
  void paintCurrentPath(const Fill& fill);
  void setSourceColor(Color color);
  // True when the source has no alpha: painted over anything it replaces it.
  bool setSourcePattern(const Image& image);
  void drawImageSlice(const Image& image, const Rect& source, const Rect& destination);
  void drawStretchableImage(const Image& image, const Rect& rect);

  cairo_t* cr_ = nullptr;
  cairo_matrix_t base_{};  // user space -> device at construction: the pattern anchor
  std::vector<State> states_{State{}};
};

}  // namespace graphics
