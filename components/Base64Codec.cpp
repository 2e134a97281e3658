/*
 * Implements Base64Codec with one alphabet string shared by both directions and a compile-time
 * reverse table mapping each byte to its 6-bit value or to 0xFF. Decoding takes a fast path over
 * clean groups of four. It falls back to a bit accumulator whenever a skipped character breaks the
 * grouping.
 */
#include "components/Base64Codec.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kNotInAlphabet;
  // Only the 64 alphabet characters get values; every other byte, '=' included, keeps the 0xFF
  // marker.
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

}  // namespace

foundation::Data Base64Codec::decodeBase64Text(std::string_view text) {
  foundation::Data output;
  decodeBase64Text(text, output);
  return output;
}

void Base64Codec::decodeBase64Text(std::string_view text, foundation::Data& out) {
  // Every four characters of the alphabet make three bytes at most.
  out.resize(text.size() / 4 * 3 + 3);
  std::uint8_t* next = out.data();
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < size;) {
    // Whole groups of four while nothing outside the alphabet comes between.
    while (bits == 0 && i + 4 <= size) {
      const std::uint32_t a = kDecodeTable[in[i]], b = kDecodeTable[in[i + 1]], c = kDecodeTable[in[i + 2]],
                          d = kDecodeTable[in[i + 3]];
      if ((a | b | c | d) & 0x40) break;  // a character outside the alphabet (0xFF)
      // For example "TWFu" gives 19, 22, 5 and 46, which pack into 0x4D616E, the bytes of "Man".
      const std::uint32_t group = a << 18 | b << 12 | c << 6 | d;
      next[0] = static_cast<std::uint8_t>(group >> 16);
      next[1] = static_cast<std::uint8_t>(group >> 8);
      next[2] = static_cast<std::uint8_t>(group);
      next += 3;
      i += 4;
    }
    if (i >= size) break;
    // Slow path. For "TQ==", the group test fails on '=', so T (19) and Q (16) are accumulated to
    // 1232 over 12 bits. One byte, 1232 >> 4 = 77 ('M'), is written and 4 bits remain. The fast
    // path resumes only once bits returns to 0.
    const std::uint8_t value = kDecodeTable[in[i++]];
    if (value == kNotInAlphabet) continue;
    // Old bits shift out of the 32-bit accumulator without harm, since only the lowest bits + 8
    // are ever read.
    accumulator = (accumulator << 6) | value;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *next++ = static_cast<std::uint8_t>((accumulator >> bits) & 0xFF);
    }
  }
  // Leftover bits (fewer than 8) are the zero fill of the last group.
  out.resize(static_cast<std::size_t>(next - out.data()));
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
    // A one-byte tail gives two characters and "==", a two-byte tail three characters and "=":
    // "Ma" encodes as "TWE=".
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
