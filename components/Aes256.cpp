/*
 * Wraps OpenSSL's EVP interface for the AES-256-CBC functions declared in the header. crypt() runs
 * one full init, update and final pass for each one-shot call. Aes256Decryptor keeps one context,
 * keys it once, and resets only the IV for each value. Both paths share keyBytes() and the cipher
 * cached by aes256Cbc().
 */
#include "components/Aes256.h"

#include <openssl/evp.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kBlockLength = 16;

// Copies at most 32 bytes of the key text into a zeroed array, so a key "abc" gives those 3 bytes
// followed by 29 zeros, and a longer key is cut at 32.
std::array<unsigned char, kKeyLength> keyBytes(std::string_view key) {
  std::array<unsigned char, kKeyLength> bytes{};
  std::memcpy(bytes.data(), key.data(), std::min(key.size(), kKeyLength));
  return bytes;
}

struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Fetched once: the implicit fetch behind EVP_aes_256_cbc() takes the
// provider store's lock at every initialisation, and the catalogue decrypts
// thousands of values per document.
const EVP_CIPHER* aes256Cbc() {
  static const EVP_CIPHER* cipher = [] {
    const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    // If the explicit fetch fails, the built-in cipher object is used instead.
    return fetched ? fetched : EVP_aes_256_cbc();
  }();
  return cipher;
}

// One pass of the cipher over the whole input; nullopt on any failure it reports.
std::optional<foundation::Data> crypt(std::span<const std::uint8_t> input, std::string_view key, bool encrypt) {
  // The cap keeps the input length, and the output length of up to one extra block, within int,
  // the type OpenSSL's update and final calls count in.
  if (input.size() > static_cast<std::size_t>(INT_MAX) - 2 * kBlockLength) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context) return std::nullopt;
  const auto keyData = keyBytes(key);
  const std::array<unsigned char, kBlockLength> iv{};
  if (EVP_CipherInit_ex(context.get(), aes256Cbc(), nullptr, keyData.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  // One block more than the input: encryption's PKCS#7 padding adds between 1 and 16 bytes, and
  // decryption never yields more than it was given.
  foundation::Data output(input.size() + kBlockLength);
  int produced = 0;
  if (EVP_CipherUpdate(context.get(), output.data(), &produced, input.data(), static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  int finalProduced = 0;
  if (EVP_CipherFinal_ex(context.get(), output.data() + produced, &finalProduced) != 1) return std::nullopt;
  // Shrinks the buffer to what update and final actually wrote; on decryption the padding is
  // removed here, so 32 ciphertext bytes come back as 16 to 31 bytes.
  output.resize(static_cast<std::size_t>(produced + finalProduced));
  return output;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<foundation::Data> AES256DecryptWithKey(std::span<const std::uint8_t> data, std::string_view key) {
  // An empty or ragged input cannot be a CBC ciphertext; refuse it before the cipher does.
  if (data.empty() || data.size() % kBlockLength != 0) return std::nullopt;
  return crypt(data, key, false);
}

std::optional<foundation::Data> AES256DecryptWithKey(std::string_view data, std::string_view key) {
  return AES256DecryptWithKey(bytesOf(data), key);
}

std::optional<foundation::Data> AES256EncryptWithKey(std::span<const std::uint8_t> data, std::string_view key) {
  return crypt(data, key, true);
}

std::optional<foundation::Data> AES256EncryptWithKey(std::string_view data, std::string_view key) {
  return AES256EncryptWithKey(bytesOf(data), key);
}

struct Aes256Decryptor::Context {
  // A failed allocation leaves this null, and ready then stays false.
  std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> cipher{EVP_CIPHER_CTX_new()};
  bool ready = false;
};

Aes256Decryptor::Aes256Decryptor(std::string_view key) : context_(std::make_unique<Context>()) {
  const auto keyData = keyBytes(key);
  const std::array<unsigned char, kBlockLength> iv{};
  // The key schedule is set here once; when allocation or initialisation fails, ready is false and
  // every decrypt() call returns false.
  context_->ready = context_->cipher &&
                    EVP_DecryptInit_ex(context_->cipher.get(), aes256Cbc(), nullptr, keyData.data(), iv.data()) == 1;
}

Aes256Decryptor::~Aes256Decryptor() = default;

bool Aes256Decryptor::decrypt(std::span<const std::uint8_t> data, std::string& out) {
  out.clear();
  if (!context_->ready || data.empty() || data.size() % kBlockLength != 0) return false;
  if (data.size() > static_cast<std::size_t>(INT_MAX) - 2 * kBlockLength) return false;
  EVP_CIPHER_CTX* cipher = context_->cipher.get();
  // A new value starts from the all-zero IV; the key schedule stays.
  const std::array<unsigned char, kBlockLength> iv{};
  // A null cipher and key keep what the constructor installed, so only the IV is reset before each
  // value.
  if (EVP_DecryptInit_ex(cipher, nullptr, nullptr, nullptr, iv.data()) != 1) return false;
  out.resize(data.size() + kBlockLength);
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  int produced = 0, finalProduced = 0;
  if (EVP_DecryptUpdate(cipher, bytes, &produced, data.data(), static_cast<int>(data.size())) != 1 ||
      EVP_DecryptFinal_ex(cipher, bytes + produced, &finalProduced) != 1) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(produced + finalProduced));
  return true;
}
