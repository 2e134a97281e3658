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

enum class Format { Unknown, PNG, JPEG };
Format sniff(std::string_view bytes);

// ARGB32 surfaces (premultiplied, as cairo keeps them); null with a reason on failure.
SurfacePtr decodePNG(std::string_view bytes, std::string& error);
SurfacePtr decodeJPEG(std::string_view bytes, std::string& error);

std::optional<std::string> encodePNG(cairo_surface_t* surface);
// Transparent parts come out over white: JPEG keeps no alpha.
std::optional<std::string> encodeJPEG(cairo_surface_t* surface, int quality);

}  // namespace graphics::codec
