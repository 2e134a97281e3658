#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/CairoPtr.h"

namespace graphics::codec {

// Larger pictures are refused before any pixel memory is given to them, so a
// hostile file (a cover from the network) cannot ask for gigabytes. 16 million
// pixels (64 MB decoded) is far beyond any cover or screen image.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 16LL * 1024 * 1024;
// A progressive JPEG's decoding passes over all the picture's blocks once a
// scan, and a scan can be a few bytes long: the scans are capped as the pixels
// are. Encoders write about ten; the JPEG library itself refuses past 500.
inline constexpr int kMaxJpegScans = 500;

// What a caller takes at most. The defaults suit any screen image; a caller
// showing pictures from outside at a known size sets smaller caps.
struct DecodeLimits {
  int maxSide = kMaxImageSide;
  long long maxPixels = kMaxImagePixels;
  int maxScans = kMaxJpegScans;
};

enum class Format { Unknown, PNG, JPEG };
Format sniff(std::string_view bytes);

// ARGB32 surfaces (premultiplied, as cairo keeps them); null with a reason on
// failure. A picture past the limits is refused before it is decoded.
SurfacePtr decode(std::string_view bytes, std::string& error, const DecodeLimits& limits = {});
SurfacePtr decodePNG(std::string_view bytes, std::string& error, const DecodeLimits& limits = {});
SurfacePtr decodeJPEG(std::string_view bytes, std::string& error, const DecodeLimits& limits = {});

std::optional<std::string> encodePNG(cairo_surface_t* surface);
// Transparent parts come out over white: JPEG keeps no alpha.
std::optional<std::string> encodeJPEG(cairo_surface_t* surface, int quality);

}  // namespace graphics::codec
