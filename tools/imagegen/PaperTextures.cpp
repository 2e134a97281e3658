#include "tools/imagegen/PaperTextures.h"

#include <cmath>
#include <functional>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/PixelTile.h"
#include "tools/imagegen/Wood.h"

namespace imagegen {
namespace {

using graphics::Color;

// Where one pixel of a tile lies: tile coordinates u, v in [0, 1) for the
// smooth layers, and the pixel itself for per-pixel grain.
struct Sample {
  double u, v;
  int x, y;
  int scale;
};

// How strongly each layer lightens or darkens the base colour.
struct PaperGrain {
  double clouds = 0.05;  // soft, large unevenness of the pulp
  double tooth = 0.04;   // the paper's fine surface, a few pixels across
  double speckle = 0.025;  // per-pixel grain
};

Color paperPixel(Color base, std::uint64_t seed, const PaperGrain& g, const Sample& p) {
  const double u = p.u, v = p.v;
  // Lattices of 3 and 5 cells, laid over each other, hide each other's grid.
  const double clouds = (fractalNoise(seed, u, v, 3, 3, 4, 0.55) + fractalNoise(seed + 7, u, v, 5, 5, 3, 0.5)) / 2 - 0.5;
  const double tooth = fractalNoise(seed + 1, u, v, 40, 40, 2, 0.6) - 0.5;
  const double speckle = latticeValue(seed + 3, p.x, p.y) - 0.5;
  return shadeColor(base, clouds * g.clouds * 2 + tooth * g.tooth * 2 + speckle * g.speckle * 2);
}

Color woodPixel(std::uint64_t seed, const Sample& p) {
  return woodGrain(seed, {rgb255(236, 218, 186), rgb255(214, 186, 142)}, p.u, p.v, p.x, p.y);
}

Color linenPixel(std::uint64_t seed, const Sample& p) {
  const Color base = rgb255(226, 224, 218);
  const double u = p.u, v = p.v;
  // Threads two points wide, each a little lighter or darker than its neighbours,
  // with the over-and-under of a plain weave.
  const int column = p.x / (2 * p.scale), row = p.y / (2 * p.scale);
  const double weft = latticeValue(seed, 0, row) - 0.5;
  const double warp = latticeValue(seed + 1, column, 0) - 0.5;
  const double slub = fractalNoise(seed + 2, u, v, 3, 32, 2) - 0.5;
  const double over = ((column + row) % 2 == 0) ? 0.5 : -0.5;
  const double mottle = fractalNoise(seed + 4, u, v, 3, 3, 3) - 0.5;
  const double speckle = latticeValue(seed + 3, p.x, p.y) - 0.5;
  return shadeColor(base, weft * 0.05 + warp * 0.045 + slub * 0.05 + over * 0.02 + mottle * 0.06 + speckle * 0.03);
}

struct Recipe {
  PaperTexture texture;
  std::function<Color(const Sample&)> pixel;
};

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> all = {
      {{"bg_01.png", "warm white paper"},
       [](const Sample& p) { return paperPixel(rgb255(248, 244, 234), 101, {}, p); }},
      {{"bg_02.png", "light parchment"},
       [](const Sample& p) { return paperPixel(rgb255(240, 229, 204), 202, {0.09, 0.045, 0.03}, p); }},
      {{"bg_03.png", "pale green"},
       [](const Sample& p) { return paperPixel(rgb255(214, 234, 210), 303, {}, p); }},
      {{"bg_04.png", "soft blue-grey"},
       [](const Sample& p) { return paperPixel(rgb255(220, 228, 236), 404, {}, p); }},
      {{"bg_05.png", "pink-beige"},
       [](const Sample& p) { return paperPixel(rgb255(244, 228, 221), 505, {}, p); }},
      {{"bg_06.png", "light wood"}, [](const Sample& p) { return woodPixel(606, p); }},
      {{"bg_07.png", "grey linen"}, [](const Sample& p) { return linenPixel(707, p); }},
      {{"bg_08.png", "night"},
       [](const Sample& p) { return paperPixel(rgb255(26, 27, 30), 808, {0.08, 0.06, 0.04}, p); }},
  };
  return all;
}

}  // namespace

const std::vector<PaperTexture>& paperTextures() {
  static const std::vector<PaperTexture> all = [] {
    std::vector<PaperTexture> list;
    for (const auto& recipe : recipes()) list.push_back(recipe.texture);
    return list;
  }();
  return all;
}

graphics::Bitmap drawPaperTexture(const std::string& name, int scale) {
  for (const auto& recipe : recipes()) {
    if (recipe.texture.name != name) continue;
    const int side = kPaperTileSize * scale;
    graphics::Bitmap tile(side, side, scale);
    fillPixels(tile, [&](int x, int y) { return recipe.pixel({double(x) / side, double(y) / side, x, y, scale}); });
    return tile;
  }
  return graphics::Bitmap(0, 0, 1);
}

}  // namespace imagegen
