#include "platform/graphics/Bitmap.h"

#include <sys/mman.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageCodec.h"

namespace graphics {
namespace {

double saneScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

int pixelsFor(double points, double scale) {
  const double pixels = std::ceil(points * scale - 1e-9);
  if (!std::isfinite(pixels) || pixels <= 0) return 0;
  return pixels > codec::kMaxImageSide ? 0 : static_cast<int>(pixels);
}

// Pixels of a large bitmap are mapped from the system for the bitmap alone
// and given back when it goes. Through malloc, a freed window-sized surface
// would stay in the heap for the next (glibc serves large blocks from the
// heap once one has been freed) and keep its pages whether or not anything
// reuses them; mapped, the pages nothing draws on are never even touched.
constexpr std::size_t kSmallestMappedBytes = 256 * 1024;

struct Mapping {
  void* pixels;
  std::size_t bytes;
};

const cairo_user_data_key_t kMappingKey{};

void unmap(void* data) {
  auto* mapping = static_cast<Mapping*>(data);
  munmap(mapping->pixels, mapping->bytes);
  delete mapping;
}

cairo_surface_t* createSurface(cairo_format_t format, int width, int height) {
  const int stride = cairo_format_stride_for_width(format, width);
  const std::size_t bytes = stride > 0 ? static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) : 0;
  if (bytes < kSmallestMappedBytes) return cairo_image_surface_create(format, width, height);
  void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pixels == MAP_FAILED) return nullptr;
  auto* mapping = new Mapping{pixels, bytes};
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), format, width, height, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kMappingKey, mapping, unmap) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    unmap(mapping);
    return nullptr;
  }
  return surface;
}

}  // namespace

Bitmap::Bitmap(Size size, double scale, PixelFormat format)
    : Bitmap(pixelsFor(size.width, saneScale(scale)), pixelsFor(size.height, saneScale(scale)), scale, format) {
  if (!isEmpty()) size_ = size;
}

Bitmap::Bitmap(int pixelWidth, int pixelHeight, double scale, PixelFormat format)
    : scale_(saneScale(scale)), format_(format) {
  if (pixelWidth > 0 && pixelHeight > 0 && pixelWidth <= codec::kMaxImageSide && pixelHeight <= codec::kMaxImageSide) {
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
  }
  // A zero-sized surface still accepts (and ignores) drawing, so callers need no special case.
  const cairo_format_t cairoFormat = format == PixelFormat::coverage ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
  surface_ = adoptSurface(createSurface(cairoFormat, pixelWidth_, pixelHeight_));
  if (!surface_) {
    foundation::logError("cannot make a bitmap of " + std::to_string(pixelWidth) + "x" + std::to_string(pixelHeight));
    pixelWidth_ = pixelHeight_ = 0;
    surface_ = adoptSurface(cairo_image_surface_create(cairoFormat, 0, 0));
  }
  cairo_surface_set_device_scale(surface_.get(), scale_, scale_);
  size_ = {pixelWidth_ / scale_, pixelHeight_ / scale_};
}

void Bitmap::clear(Color color) {
  cairo_t* cr = cairo_create(surface_.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface_.get());
}

Color Bitmap::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return Color::clear();
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  if (format_ == PixelFormat::coverage) return {0, 0, 0, data[size_t(y) * size_t(stride) + size_t(x)] / 255.0};
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * size_t(stride))[x];
  const double a = (p >> 24) / 255.0;
  if (a == 0) return Color::clear();
  // Stored premultiplied; divide the alpha back out.
  const auto channel = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xFF) / 255.0 / a); };
  return {channel(16), channel(8), channel(0), a};
}

Color Bitmap::colorAt(Point point) const {
  return pixelAt(static_cast<int>(std::floor(point.x * scale_)), static_cast<int>(std::floor(point.y * scale_)));
}

bool Bitmap::writePNG(const std::filesystem::path& path) const {
  cairo_surface_flush(surface_.get());
  const auto bytes = codec::encodePNG(surface_.get());
  if (!bytes || !foundation::writeFileAtomically(path, *bytes)) {
    foundation::logError("cannot write PNG " + path.string());
    return false;
  }
  return true;
}

}  // namespace graphics
