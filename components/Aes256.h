#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/foundation/Value.h"

// AES-256 in CBC mode with an all-zero IV and PKCS#7 padding, as the catalogue
// and the encrypted chapter lists use it. The key is the UTF-8 bytes of the key
// text, zero-padded (or cut) to 32 bytes.
//
// Decryption gives nullopt when the cipher rejects the input: a length that is
// not a whole number of blocks (empty input included) or a padding that does
// not verify after decryption.
std::optional<foundation::Data> AES256DecryptWithKey(std::span<const std::uint8_t> data, std::string_view key);
std::optional<foundation::Data> AES256DecryptWithKey(std::string_view data, std::string_view key);

std::optional<foundation::Data> AES256EncryptWithKey(std::span<const std::uint8_t> data, std::string_view key);
std::optional<foundation::Data> AES256EncryptWithKey(std::string_view data, std::string_view key);
