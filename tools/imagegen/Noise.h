#pragma once
#include <cstdint>

namespace imagegen {

// Deterministic noise for tiles that repeat seamlessly: every function here is
// periodic over the tile, so the right edge meets the left and the bottom the top.

// A well-mixed 64-bit hash (splitmix64's finaliser).
std::uint64_t mix(std::uint64_t value);
// A value in [0, 1) for lattice point (i, j) of a given seed.
double latticeValue(std::uint64_t seed, std::int64_t i, std::int64_t j);

// Smooth value noise at tile coordinates (u, v) in [0, 1), on a lattice of
// periodX x periodY cells that wraps at the tile's edges. Result in [0, 1].
double valueNoise(std::uint64_t seed, double u, double v, int periodX, int periodY);

// Octaves of value noise, each with twice the lattice of the one before and
// `persistence` times its weight. Result roughly in [0, 1], centred on 0.5.
double fractalNoise(std::uint64_t seed, double u, double v, int periodX, int periodY, int octaves,
                    double persistence = 0.5);

}  // namespace imagegen
