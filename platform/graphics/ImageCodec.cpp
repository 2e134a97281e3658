/*
 * Turns PNG and JPEG bytes into premultiplied ARGB32 cairo surfaces, and surfaces back into PNG or
 * JPEG bytes. decode picks a decoder from the file's first bytes. Each decoder reads the picture's
 * size from its header and checks it against DecodeLimits before any pixel memory is allocated;
 * JPEG also counts its scans first. PNG is read through cairo's stream reader, using a cursor over
 * the bytes, and is converted when cairo gives another format. JPEG is decoded by libjpeg-turbo
 * straight into the surface's own buffer.
 */
#include "platform/graphics/ImageCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace graphics::codec {
namespace {

// Both sides arrive as long long, so a 32-bit PNG header value cannot wrap, and the product cannot
// overflow once each side is at most maxSide. For example, 4096 × 4096 = 16777216 is exactly the
// default maxPixels and passes.
bool sizeAcceptable(long long width, long long height, const DecodeLimits& limits) {
  return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
         width * height <= limits.maxPixels;
}

// Counts a JPEG's start-of-scan markers, stopping once past `limit`. Marker
// segments are stepped over by their length; between them lies entropy-coded
// data, where a 0xFF byte is followed by a stuffed zero, a restart marker or
// the next marker.
int countScans(std::string_view bytes, int limit) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  int scans = 0;
  // The loop reads `at` and `at + 1`, so it needs two bytes left.
  std::size_t at = 2;  // past the start of image
  while (at + 1 < bytes.size() && scans <= limit) {
    const unsigned char marker = byte(at + 1);
    // In a run of 0xFF fill bytes, stepping one byte at a time means the last 0xFF before the
    // marker is the one examined.
    if (byte(at) != 0xFF || marker == 0xFF) {
      ++at;  // coded data, or a fill byte before a marker
    } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;  // stuffed zero, or a marker without a segment
    } else if (marker == 0xD9 || at + 3 >= bytes.size()) {
      break;  // the end of the image
    } else {
      scans += marker == 0xDA;
      // The length field counts its own two bytes but not the marker. For example, a segment at
      // offset 100 with length 12 moves `at` to 114. The data after a start-of-scan header is then
      // walked byte by byte.
      at += 2 + (std::size_t(byte(at + 2)) << 8 | byte(at + 3));
    }
  }
  return scans;
}

// Used for the PNG header's width and height fields.
std::uint32_t readBigEndian32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct ReadCursor {
  std::string_view bytes;
  size_t offset = 0;
};

// cairo's read callback. It fails rather than giving a short read; offset only grows by lengths
// already checked, so the subtraction cannot underflow.
cairo_status_t readFromCursor(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  if (cursor->bytes.size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->bytes.data() + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// cairo's write callback; each chunk cairo writes is appended to the caller's string.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool isLittleEndian() {
  const std::uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

// Destroys the libjpeg-turbo handle on every return path of the function that made it.
struct TurboHandle {
  explicit TurboHandle(tjhandle h) : handle(h) {}
  ~TurboHandle() {
    if (handle) tjDestroy(handle);
  }
  tjhandle handle;
};

}  // namespace

Format sniff(std::string_view bytes) {
  static constexpr unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return Format::PNG;
  // The start-of-image marker, followed by the 0xFF of the next marker.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
    return Format::JPEG;
  return Format::Unknown;
}

SurfacePtr decode(std::string_view bytes, std::string& error, const DecodeLimits& limits) {
  switch (sniff(bytes)) {
    case Format::PNG: return decodePNG(bytes, error, limits);
    case Format::JPEG: return decodeJPEG(bytes, error, limits);
    case Format::Unknown: break;
  }
  error = "neither PNG nor JPEG";
  return {};
}

SurfacePtr decodePNG(std::string_view bytes, std::string& error, const DecodeLimits& limits) {
  // The header chunk comes first: signature, length, "IHDR", width, height.
  if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    error = "not a PNG file";
    return {};
  }
  // Width sits at offset 16 and height at 20: the 8-byte signature, then the 4-byte chunk length
  // and the 4-byte "IHDR".
  const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
  if (!sizeAcceptable(readBigEndian32(header + 16), readBigEndian32(header + 20), limits)) {
    error = "PNG too large or of no size";
    return {};
  }
  ReadCursor cursor{bytes};
  SurfacePtr surface = adoptSurface(cairo_image_surface_create_from_png_stream(readFromCursor, &cursor));
  if (!surface) {
    error = "PNG data could not be decoded";
    return {};
  }
  if (cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_ARGB32) return surface;
  // Grey, RGB and other formats: copy into ARGB32 so every image reads alike.
  const int width = cairo_image_surface_get_width(surface.get());
  const int height = cairo_image_surface_get_height(surface.get());
  SurfacePtr argb = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (!argb) {
    error = "out of memory";
    return {};
  }
  cairo_t* cr = cairo_create(argb.get());
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  // SOURCE copies the pixels, alpha included, instead of blending them onto the new surface's
  // transparent start.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Completes drawing before callers read the pixel data directly.
  cairo_surface_flush(argb.get());
  return argb;
}

SurfacePtr decodeJPEG(std::string_view bytes, std::string& error, const DecodeLimits& limits) {
  TurboHandle turbo(tjInitDecompress());
  if (!turbo.handle) {
    error = "JPEG decoder unavailable";
    return {};
  }
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  // Only the header is parsed, so the limits below are checked before any allocation.
  if (tjDecompressHeader3(turbo.handle, data, bytes.size(), &width, &height, &subsampling, &colorspace) != 0) {
    error = std::string("JPEG header unreadable: ") + tjGetErrorStr2(turbo.handle);
    return {};
  }
  if (!sizeAcceptable(width, height, limits)) {
    error = "JPEG too large or of no size";
    return {};
  }
  // countScans returns at most maxScans + 1, which is just enough for this test.
  if (countScans(bytes, limits.maxScans) > limits.maxScans) {
    error = "JPEG of too many scans";
    return {};
  }
  SurfacePtr surface = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (!surface) {
    error = "out of memory";
    return {};
  }
  // Flushed before libjpeg-turbo writes into the raw buffer; cairo is told of the change
  // afterwards.
  cairo_surface_flush(surface.get());
  // cairo's ARGB32 is a native-endian word; decoding into it fills alpha with 0xFF.
  const int pixelFormat = isLittleEndian() ? TJPF_BGRA : TJPF_ARGB;
  if (tjDecompress2(turbo.handle, data, bytes.size(), cairo_image_surface_get_data(surface.get()), width,
                    cairo_image_surface_get_stride(surface.get()), height, pixelFormat,
                    TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0) {
    // A truncated file still gives the rows it has; anything worse is a failure.
    if (tjGetErrorCode(turbo.handle) != TJERR_WARNING) {
      error = std::string("JPEG data could not be decoded: ") + tjGetErrorStr2(turbo.handle);
      return {};
    }
  }
  // Tells cairo the buffer was written outside its drawing calls.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

std::optional<std::string> encodePNG(cairo_surface_t* surface) {
  if (!surface) return std::nullopt;
  std::string bytes;
  if (cairo_surface_write_to_png_stream(surface, appendToString, &bytes) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return bytes;
}

std::optional<std::string> encodeJPEG(cairo_surface_t* surface, int quality) {
  // Only image surfaces expose their pixel data.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (width <= 0 || height <= 0 || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) return std::nullopt;
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    // Rows may be padded: stride can be more than width × 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + size_t(y) * size_t(stride));
    unsigned char* out = rgb.data() + size_t(y) * size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      // Premultiplied colour over white: c + (255 - a).
      const unsigned white = format == CAIRO_FORMAT_ARGB32 ? 255 - (p >> 24) : 0;
      // The clamp keeps a colour value larger than its alpha from passing 255.
      out[x * 3 + 0] = static_cast<unsigned char>(std::min(255u, ((p >> 16) & 0xFF) + white));
      out[x * 3 + 1] = static_cast<unsigned char>(std::min(255u, ((p >> 8) & 0xFF) + white));
      out[x * 3 + 2] = static_cast<unsigned char>(std::min(255u, (p & 0xFF) + white));
    }
  }
  TurboHandle turbo(tjInitCompress());
  if (!turbo.handle) return std::nullopt;
  unsigned char* jpeg = nullptr;
  unsigned long jpegSize = 0;
  // A pitch of 0 means rows are packed at width × 3 bytes. Quality is clamped into 1 to 100, so 0
  // becomes 1 and 150 becomes 100.
  const int result = tjCompress2(turbo.handle, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &jpegSize, TJSAMP_420,
                                 std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT);
  std::optional<std::string> bytes;
  if (result == 0) bytes = std::string(reinterpret_cast<const char*>(jpeg), jpegSize);
  // The output buffer is allocated by libjpeg-turbo during compression and is freed here whether
  // or not compression succeeded.
  tjFree(jpeg);
  return bytes;
}

}  // namespace graphics::codec
