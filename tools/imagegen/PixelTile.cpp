/*
 * Writes pixels straight into a bitmap's cairo image surface, and blends colours for the code that
 * shades those pixels.
 */
#include "tools/imagegen/PixelTile.h"

#include <algorithm>
#include <cmath>

namespace imagegen {
namespace {
// Clamping first stops shades past white or black from wrapping; 0.5 rounds to 128.
std::uint32_t byte(double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

void fillPixels(graphics::Bitmap& bitmap, const std::function<graphics::Color(int x, int y)>& shade) {
  cairo_surface_t* surface = bitmap.cairoSurface();
  // Pending cairo drawing must be flushed before the data is touched, and cairo must be told
  // through mark_dirty afterwards.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < bitmap.pixelHeight(); ++y) {
    // Rows are addressed by stride, which may exceed four bytes per pixel.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < bitmap.pixelWidth(); ++x) {
      const graphics::Color c = shade(x, y);
      row[x] = 0xFF000000u | (byte(c.red) << 16) | (byte(c.green) << 8) | byte(c.blue);
    }
  }
  cairo_surface_mark_dirty(surface);
}

graphics::Color mixColor(const graphics::Color& a, const graphics::Color& b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
          a.alpha + (b.alpha - a.alpha) * t};
}

graphics::Color shadeColor(const graphics::Color& c, double amount) {
  // An amount of 0.1 moves a channel of 200/255 a tenth of the way to white, to 205.5/255.
  if (amount >= 0) return mixColor(c, graphics::Color::white(), amount);
  return mixColor(c, graphics::Color::black(), -amount);
}

graphics::Color rgb255(int r, int g, int b) { return graphics::Color::rgb(r / 255.0, g / 255.0, b / 255.0); }

}  // namespace imagegen
