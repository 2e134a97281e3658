#pragma once
#include <cstdint>
#include <memory>
#include <string>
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

// AES256DecryptWithKey for many values under one key: the cipher context and
// its key schedule are made once, and each value is decrypted into a buffer
// the caller keeps.
class Aes256Decryptor {
 public:
  explicit Aes256Decryptor(std::string_view key);
  ~Aes256Decryptor();
  Aes256Decryptor(const Aes256Decryptor&) = delete;
  Aes256Decryptor& operator=(const Aes256Decryptor&) = delete;

  // The plaintext of `data` in `out` (its old contents replaced); false, with
  // `out` empty, where AES256DecryptWithKey gives nullopt.
  bool decrypt(std::span<const std::uint8_t> data, std::string& out);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};
