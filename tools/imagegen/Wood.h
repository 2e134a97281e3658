#pragma once
#include <cstdint>

#include "platform/graphics/Color.h"

namespace imagegen {

// Wood grain for a tile that repeats: rings running across the tile, bent by
// a slow warp, with fine streaks and speckle. (u, v) are tile coordinates in
// [0, 1), (x, y) the pixel; `rings` must be a whole number for the tile's top
// to meet its bottom.
struct WoodLook {
  graphics::Color light, dark;
  int rings = 6;
  double contrast = 0.55;
};
graphics::Color woodGrain(std::uint64_t seed, const WoodLook& look, double u, double v, int x, int y);

}  // namespace imagegen
