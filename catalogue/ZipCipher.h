#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace catalogue {

// The traditional zip password encryption (a stream cipher keyed by the
// password), which book archives use. Each entry's data starts with a 12-byte
// header whose last byte checks the password.
class ZipCipher {
 public:
  static constexpr std::size_t kHeaderSize = 12;

  explicit ZipCipher(std::string_view password);

  void decrypt(unsigned char* bytes, std::size_t count);
  void encrypt(unsigned char* bytes, std::size_t count);

 private:
  unsigned char keyStreamByte() const {
    const std::uint32_t temp = (keys_[2] & 0xffff) | 2;
    return static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
  }
  void update(unsigned char plain);

  std::uint32_t keys_[3] = {305419896u, 591751049u, 878082192u};
};

}  // namespace catalogue
