#pragma once
// Pixel-for-pixel comparison of two pictures, for tests that hold one way of
// drawing to another's result exactly.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/graphics/Bitmap.h"

namespace testsupport {

// Empty when the two bitmaps have the same size and the same pixels; else
// what differs: the sizes, or how many pixels and where the first lies.
inline std::string pixelDifference(const graphics::Bitmap& actual, const graphics::Bitmap& expected) {
  if (actual.pixelWidth() != expected.pixelWidth() || actual.pixelHeight() != expected.pixelHeight()) {
    std::ostringstream out;
    out << "size " << actual.pixelWidth() << "x" << actual.pixelHeight() << " instead of " << expected.pixelWidth()
        << "x" << expected.pixelHeight();
    return out.str();
  }
  cairo_surface_flush(actual.cairoSurface());
  cairo_surface_flush(expected.cairoSurface());
  const auto row = [](const graphics::Bitmap& b, int y) {
    const unsigned char* data = cairo_image_surface_get_data(b.cairoSurface());
    return reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * cairo_image_surface_get_stride(b.cairoSurface()));
  };
  long count = 0;
  int firstX = -1, firstY = -1;
  std::uint32_t firstActual = 0, firstExpected = 0;
  for (int y = 0; y < actual.pixelHeight(); ++y) {
    const std::uint32_t* a = row(actual, y);
    const std::uint32_t* e = row(expected, y);
    if (std::memcmp(a, e, sizeof(std::uint32_t) * std::size_t(actual.pixelWidth())) == 0) continue;
    for (int x = 0; x < actual.pixelWidth(); ++x) {
      if (a[x] == e[x]) continue;
      if (count++ == 0) {
        firstX = x;
        firstY = y;
        firstActual = a[x];
        firstExpected = e[x];
      }
    }
  }
  if (count == 0) return {};
  std::ostringstream out;
  out << count << " pixels differ, the first at (" << firstX << "," << firstY << "): " << std::hex << firstActual
      << " instead of " << firstExpected;
  return out.str();
}

}  // namespace testsupport
