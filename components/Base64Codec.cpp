#include "components/Base64Codec.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kNotInAlphabet;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

}  // namespace

foundation::Data Base64Codec::decodeBase64Text(std::string_view text) {
  foundation::Data output;
  output.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (unsigned char c : text) {
    const std::uint8_t value = kDecodeTable[c];
    if (value == kNotInAlphabet) continue;
    accumulator = (accumulator << 6) | value;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      output.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xFF));
    }
  }
  // Leftover bits (fewer than 8) are the zero fill of the last group.
  return output;
}

std::string Base64Codec::encodeBase64(std::span<const std::uint8_t> data) {
  std::string output;
  output.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    output += kAlphabet[(group >> 18) & 63];
    output += kAlphabet[(group >> 12) & 63];
    output += kAlphabet[(group >> 6) & 63];
    output += kAlphabet[group & 63];
  }
  const std::size_t rest = data.size() - i;
  if (rest > 0) {
    std::uint32_t group = data[i] << 16;
    if (rest == 2) group |= data[i + 1] << 8;
    output += kAlphabet[(group >> 18) & 63];
    output += kAlphabet[(group >> 12) & 63];
    output += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    output += '=';
  }
  return output;
}

std::string Base64Codec::encodeBase64(std::string_view data) {
  return encodeBase64(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}
