#pragma once
#include <cairo.h>

#include <filesystem>

#include "platform/graphics/CairoPtr.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace graphics {

// What a bitmap keeps of each pixel: its colour (four bytes, ARGB32), or
// only how much of it the drawing covered (one byte, A8), for drawing that is
// all in one colour and is painted through in that colour later.
enum class PixelFormat { color, coverage };

// An offscreen surface measured in points, with a scale (pixels per point).
// It starts fully transparent. Draw into it with a graphics::Context.
// Copies share the pixels, as handles do; Image::fromBitmap takes a snapshot.
class Bitmap {
 public:
  // The pixel size is the point size times the scale, rounded up; an empty or
  // absurd size gives a bitmap of no pixels that ignores drawing.
  explicit Bitmap(Size size, double scale = 1, PixelFormat format = PixelFormat::color);
  Bitmap(int pixelWidth, int pixelHeight, double scale, PixelFormat format = PixelFormat::color);

  Size size() const { return size_; }
  double scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  bool isEmpty() const { return pixelWidth_ == 0 || pixelHeight_ == 0; }
  PixelFormat format() const { return format_; }

  // The surface, with its device scale set so that user space is in points.
  cairo_surface_t* cairoSurface() const { return surface_.get(); }
  const SurfacePtr& sharedSurface() const { return surface_; }

  // Sets every pixel (transparent black by default).
  void clear(Color color = Color::clear());

  // The colour of one pixel, un-premultiplied; clear outside the bitmap. A
  // coverage bitmap's pixels read as black of the coverage's alpha.
  Color pixelAt(int x, int y) const;
  // The pixel under a point given in points.
  Color colorAt(Point point) const;

  bool writePNG(const std::filesystem::path& path) const;

 private:
  Size size_;
  double scale_ = 1;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  PixelFormat format_ = PixelFormat::color;
  SurfacePtr surface_;
};

}  // namespace graphics
