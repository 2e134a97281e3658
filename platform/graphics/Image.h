#pragma once
#include <cairo.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/graphics/CairoPtr.h"
#include "platform/graphics/Geometry.h"

namespace graphics {

class Bitmap;

// An immutable picture: ARGB32 pixels with a scale (pixels per point, 1 or 2).
// Copies share the pixels. An image that failed to load is empty: it has no
// size and draws nothing.
//
// A stretchable image keeps a left and a top cap (in points). Drawn into a
// rectangle, the caps keep their size; the one-point column after the left cap
// and the one-point row after the top cap stretch to fill the rest. A cap of 0
// means the image stretches as a whole in that direction.
class Image {
 public:
  Image() = default;

  // The bundle's image "images/<name>", e.g. named("bg_01.png"). On a device
  // of scale 2 "<stem>@2x<ext>" is taken instead when the bundle has it (same
  // size in points, twice the pixels). Loaded once and kept; a missing or
  // unreadable image logs one line and is empty.
  static Image named(const std::string& name);
  // A PNG or JPEG file (told apart by its first bytes).
  static Image fromFile(const std::filesystem::path& path, double scale = 1);
  static Image fromData(std::string_view bytes, double scale = 1);
  // Copies the bitmap's current pixels, with its scale.
  static Image fromBitmap(const Bitmap& bitmap);
  // Takes a surface the caller has finished drawing into: shared when it is
  // plain ARGB32, copied when it is RGB24 or carries a device scale (a
  // Bitmap's); empty for other formats.
  static Image fromSurface(SurfacePtr surface, double scale = 1);

  // Forgets the images named() keeps (tests, or a bundle that changed).
  static void clearNamedCache();

  bool isEmpty() const { return !surface_; }
  explicit operator bool() const { return !isEmpty(); }
  // In points: pixels divided by the scale.
  Size size() const;
  int pixelWidth() const;
  int pixelHeight() const;
  double scale() const { return scale_; }

  // As the platform's stretchableImageWithLeftCapWidth:topCapHeight:.
  Image stretchable(int leftCapWidth, int topCapHeight) const;
  bool isStretchable() const { return leftCapWidth_ > 0 || topCapHeight_ > 0; }
  int leftCapWidth() const { return leftCapWidth_; }
  int topCapHeight() const { return topCapHeight_; }

  // The pixels, for drawing with cairo directly. Null when empty.
  cairo_surface_t* cairoSurface() const { return surface_.get(); }

  // Encodes and writes atomically; false (and a log line) on failure.
  bool writePNG(const std::filesystem::path& path) const;
  bool writeJPEG(const std::filesystem::path& path, int quality = 90) const;

  friend bool operator==(const Image& a, const Image& b) {
    return a.surface_ == b.surface_ && a.scale_ == b.scale_ && a.leftCapWidth_ == b.leftCapWidth_ &&
           a.topCapHeight_ == b.topCapHeight_;
  }

 private:
  Image(SurfacePtr surface, double scale) : surface_(std::move(surface)), scale_(scale) {}

  SurfacePtr surface_;
  double scale_ = 1;
  int leftCapWidth_ = 0;
  int topCapHeight_ = 0;
};

// An image repeated as a fill, as the platform's pattern colours are. The
// tiles are laid from the drawing context's origin, not from the shape filled.
struct PatternColor {
  Image image;
  friend bool operator==(const PatternColor&, const PatternColor&) = default;
};

}  // namespace graphics
