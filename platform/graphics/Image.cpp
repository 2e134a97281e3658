#include "platform/graphics/Image.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"

namespace graphics {
namespace {

double saneScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

std::mutex& namedMutex() {
  static std::mutex mutex;
  return mutex;
}

// Small images (icons, tiles, caps) are kept for the whole run. A large
// picture (a full-screen one shown once) is kept only while something holds
// it: megabytes of pixels are not worth keeping for a second look.
constexpr std::int64_t kKeptPixelBytes = 1 << 20;

struct NamedImage {
  Image kept;                           // a small image (or none: the name failed)
  std::weak_ptr<cairo_surface_t> held;  // a large picture, while it lives
  double scale = 1;
  bool large = false;
};

// Keyed by the full path, so a test or host that moves the bundle gets fresh images.
std::unordered_map<std::string, NamedImage>& namedImages() {
  static std::unordered_map<std::string, NamedImage> images;
  return images;
}

// The same pixels in a new ARGB32 surface without a device scale (RGB24 made
// opaque); null for other formats.
SurfacePtr copyToPlainARGB(cairo_surface_t* source) {
  cairo_surface_flush(source);
  const cairo_format_t format = cairo_image_surface_get_format(source);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  SurfacePtr copy = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (!copy) return {};
  cairo_surface_flush(copy.get());
  const int fromStride = cairo_image_surface_get_stride(source);
  const int toStride = cairo_image_surface_get_stride(copy.get());
  const unsigned char* from = cairo_image_surface_get_data(source);
  unsigned char* to = cairo_image_surface_get_data(copy.get());
  const std::uint32_t opaque = format == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(from + size_t(y) * size_t(fromStride));
    auto* out = reinterpret_cast<std::uint32_t*>(to + size_t(y) * size_t(toStride));
    for (int x = 0; x < width; ++x) out[x] = in[x] | opaque;
  }
  cairo_surface_mark_dirty(copy.get());
  return copy;
}

}  // namespace

Image Image::fromSurface(SurfacePtr surface, double scale) {
  if (!surface || cairo_surface_get_type(surface.get()) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  cairo_surface_flush(surface.get());
  double deviceX = 1, deviceY = 1;
  cairo_surface_get_device_scale(surface.get(), &deviceX, &deviceY);
  // Images keep their scale themselves; a device scale would count it twice.
  if (deviceX != 1 || deviceY != 1 || cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32)
    surface = copyToPlainARGB(surface.get());
  if (!surface) return {};
  return Image(std::move(surface), saneScale(scale));
}

Image Image::fromData(std::string_view bytes, double scale) {
  std::string error;
  SurfacePtr surface = codec::decode(bytes, error);
  if (!surface) {
    foundation::logWarning("image data unreadable: " + error);
    return {};
  }
  return fromSurface(std::move(surface), scale);
}

Image Image::fromFile(const std::filesystem::path& path, double scale) {
  const auto bytes = foundation::readFile(path);
  if (!bytes) {
    foundation::logWarning("image missing: " + path.string());
    return {};
  }
  std::string error;
  SurfacePtr surface = codec::decode(*bytes, error);
  if (!surface) {
    foundation::logWarning("image unreadable: " + path.string() + ": " + error);
    return {};
  }
  return fromSurface(std::move(surface), scale);
}

Image Image::named(const std::string& name) {
  if (!foundation::isSafePathComponent(name)) {
    foundation::logWarning("image name refused: " + name);
    return {};
  }
  const std::filesystem::path plain = foundation::bundleResource("images/" + name);
  const bool wantsDouble = foundation::Device::current().scale >= 2;
  const std::string key = plain.string() + (wantsDouble ? "@2x" : "@1x");
  {
    std::lock_guard lock(namedMutex());
    if (auto found = namedImages().find(key); found != namedImages().end()) {
      if (!found->second.large) return found->second.kept;
      if (auto surface = found->second.held.lock()) return Image(std::move(surface), found->second.scale);
    }
  }
  // Loaded outside the lock; two threads racing for one name both decode, one wins.
  Image image;
  const std::filesystem::path doubled =
      plain.parent_path() / (plain.stem().string() + "@2x" + plain.extension().string());
  if (wantsDouble && foundation::fileExists(doubled)) image = fromFile(doubled, 2);
  if (image.isEmpty()) image = fromFile(plain);
  const bool large = std::int64_t{image.pixelWidth()} * image.pixelHeight() * 4 > kKeptPixelBytes;
  std::lock_guard lock(namedMutex());
  const auto [found, added] = namedImages().try_emplace(key);
  NamedImage& entry = found->second;
  if (!added) {  // another thread won the race
    if (!entry.large) return entry.kept;
    if (auto surface = entry.held.lock()) return Image(std::move(surface), entry.scale);
  }
  entry = large ? NamedImage{{}, image.surface_, image.scale_, true} : NamedImage{image, {}, image.scale_, false};
  return image;
}

void Image::clearNamedCache() {
  std::lock_guard lock(namedMutex());
  namedImages().clear();
}

Image Image::fromBitmap(const Bitmap& bitmap) {
  if (bitmap.isEmpty()) return {};
  // A copy: the bitmap may be drawn into again, an image never changes.
  return fromSurface(copyToPlainARGB(bitmap.cairoSurface()), bitmap.scale());
}

int Image::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Image::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }
Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

Image Image::stretchable(int leftCapWidth, int topCapHeight) const {
  Image copy = *this;
  copy.leftCapWidth_ = std::max(0, leftCapWidth);
  copy.topCapHeight_ = std::max(0, topCapHeight);
  return copy;
}

bool Image::writePNG(const std::filesystem::path& path) const {
  const auto bytes = codec::encodePNG(surface_.get());
  if (!bytes || !foundation::writeFileAtomically(path, *bytes)) {
    foundation::logError("cannot write PNG " + path.string());
    return false;
  }
  return true;
}

bool Image::writeJPEG(const std::filesystem::path& path, int quality) const {
  const auto bytes = codec::encodeJPEG(surface_.get(), quality);
  if (!bytes || !foundation::writeFileAtomically(path, *bytes)) {
    foundation::logError("cannot write JPEG " + path.string());
    return false;
  }
  return true;
}

}  // namespace graphics
