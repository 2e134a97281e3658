#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// Base64 with the standard alphabet ("A-Z a-z 0-9 + /").
class Base64Codec {
 public:
  // Decodes text, skipping every character outside the alphabet (line breaks,
  // spaces, "=" padding). Missing padding is fine; a lone trailing character,
  // which cannot carry a whole byte, is dropped.
  static foundation::Data decodeBase64Text(std::string_view text);
  // The same into `out`, which is sized once and may be reused from value to value.
  static void decodeBase64Text(std::string_view text, foundation::Data& out);

  // Encodes with "=" padding and no line breaks.
  static std::string encodeBase64(std::span<const std::uint8_t> data);
  static std::string encodeBase64(std::string_view data);
};
