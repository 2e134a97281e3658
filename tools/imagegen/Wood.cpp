/*
 * Colours one pixel of the repeating wood tile by mixing the look's light and dark colours through
 * warped sine rings and streak noise, then shading it with per-pixel speckle.
 */
#include "tools/imagegen/Wood.h"

#include <cmath>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/PixelTile.h"

namespace imagegen {

graphics::Color woodGrain(std::uint64_t seed, const WoodLook& look, double u, double v, int x, int y) {
  const double warp = fractalNoise(seed, u, v, 2, 3, 3);
  const double ring = 0.5 + 0.5 * std::sin(2 * M_PI * (v * look.rings + warp * 1.6));
  const double streaks = fractalNoise(seed + 1, u, v, 2, 48, 3);
  const double speckle = latticeValue(seed + 3, x, y) - 0.5;
  // Cubing the ring term makes dark bands thin.
  const double t = 0.5 * std::pow(ring, 3) + 0.45 * streaks;
  return shadeColor(mixColor(look.light, look.dark, t * look.contrast), speckle * 0.05);
}

}  // namespace imagegen
