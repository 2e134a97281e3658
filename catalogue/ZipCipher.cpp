/*
 * Three 32-bit keys start from fixed values and take in the password one byte at a time through
 * update. Each data byte is then XORed with a keystream byte taken from the third key.
 */
#include "catalogue/ZipCipher.h"

#include <zlib.h>

namespace catalogue {
namespace {

// zlib's CRC table is fetched once and shared by every cipher.
const z_crc_t* const kCrcTable = get_crc_table();

inline std::uint32_t crcStep(std::uint32_t crc, unsigned char byte) {
  return static_cast<std::uint32_t>(kCrcTable[(crc ^ byte) & 0xff]) ^ (crc >> 8);
}

}  // namespace

ZipCipher::ZipCipher(std::string_view password) {
  for (char c : password) update(static_cast<unsigned char>(c));
}

void ZipCipher::update(unsigned char plain) {
  keys_[0] = crcStep(keys_[0], plain);
  keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134775813u + 1;
  keys_[2] = crcStep(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
}

void ZipCipher::decrypt(unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] ^= keyStreamByte();
    // Decryption feeds back the byte it has just recovered, and encryption feeds back the byte
    // before it is XORed. Both directions therefore advance the keys by the plaintext and stay in
    // step.
    update(bytes[i]);
  }
}

void ZipCipher::encrypt(unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char plain = bytes[i];
    bytes[i] ^= keyStreamByte();
    update(plain);
  }
}

}  // namespace catalogue
