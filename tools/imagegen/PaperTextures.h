#pragma once
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace imagegen {

// One page background: a small square tile that repeats without seams.
struct PaperTexture {
  std::string name;         // the bundle image name, "bg_01.png" ...
  std::string description;  // for the contact sheet
};

// The eight reading styles' backgrounds, in style order (the last is the night one).
const std::vector<PaperTexture>& paperTextures();
// Draws one of them (an empty bitmap for an unknown name); the tile is
// kPaperTileSize points square, at scale 1 or 2.
graphics::Bitmap drawPaperTexture(const std::string& name, int scale = 1);
inline constexpr int kPaperTileSize = 128;

}  // namespace imagegen
