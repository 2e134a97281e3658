/*
 * Hash-based value noise that repeats across a tile. latticeValue hashes a seed and a lattice
 * point into [0, 1), valueNoise blends the four values around a point, and fractalNoise averages
 * octaves.
 */
#include "tools/imagegen/Noise.h"

#include <cmath>

namespace imagegen {
namespace {

std::int64_t wrap(std::int64_t i, int period) {
  const std::int64_t r = i % period;
  // The C++ remainder keeps the dividend's sign, so -1 with period 4 gives -1, corrected here to
  // 3.
  return r < 0 ? r + period : r;
}

double smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double latticeValue(std::uint64_t seed, std::int64_t i, std::int64_t j) {
  const std::uint64_t h = mix(seed ^ mix(static_cast<std::uint64_t>(i) * 0x632BE59BD9B4E019ull ^
                                         static_cast<std::uint64_t>(j) * 0x85157AF5ull));
  return static_cast<double>(h >> 11) / 9007199254740992.0;  // 2^53
}

double valueNoise(std::uint64_t seed, double u, double v, int periodX, int periodY) {
  const double x = u * periodX, y = v * periodY;
  const double fx = std::floor(x), fy = std::floor(y);
  const double tx = smooth(x - fx), ty = smooth(y - fy);
  const auto i0 = static_cast<std::int64_t>(fx), j0 = static_cast<std::int64_t>(fy);
  const auto at = [&](std::int64_t i, std::int64_t j) {
    // Wrapping makes cell i0 + 1 = periodX reuse column 0, so the right edge meets the left.
    return latticeValue(seed, wrap(i, periodX), wrap(j, periodY));
  };
  const double top = at(i0, j0) + (at(i0 + 1, j0) - at(i0, j0)) * tx;
  const double bottom = at(i0, j0 + 1) + (at(i0 + 1, j0 + 1) - at(i0, j0 + 1)) * tx;
  return top + (bottom - top) * ty;
}

double fractalNoise(std::uint64_t seed, double u, double v, int periodX, int periodY, int octaves,
                    double persistence) {
  double sum = 0, weight = 1, total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += weight * valueNoise(mix(seed + octave), u, v, periodX << octave, periodY << octave);
    total += weight;
    weight *= persistence;
  }
  // Dividing by the summed weights (1.75 for three octaves at 0.5) keeps the result in [0, 1].
  return sum / total;
}

}  // namespace imagegen
