#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

namespace hosttest {

// The pixel size a PNG file declares in its header, or nothing when the
// file is no PNG.
inline std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (header[i] != kSignature[i]) return std::nullopt;
  }
  if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return std::nullopt;
  auto word = [&](int at) {
    return static_cast<int>((std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
                            (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]));
  };
  return std::make_pair(word(16), word(20));
}

}  // namespace hosttest
