// Decryption of catalogue values and chapter lists: any bytes decrypt or are
// refused without stopping the process; what decrypts encrypts back to the
// same bytes; an attribute value decrypts to UTF-8 text or to nothing.
#include "catalogue/CatalogueRecords.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Text.h"

namespace {
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzsupport::bytesOf(data, size);
  if (const auto plain = AES256DecryptWithKey(input, kKey)) {
    const auto again = AES256EncryptWithKey(std::span<const std::uint8_t>(*plain), kKey);
    fuzzsupport::expect(again && *again == foundation::Data(data, data + size), "what decrypts encrypts back");
  }
  // As an attribute value: Base64 text of the ciphertext, as a C string.
  const std::string text(input.substr(0, input.find('\0')));
  const std::string value = catalogue::decryptAttribute(text.c_str(), kKey);
  fuzzsupport::expect(foundation::text::isValidUtf8(value), "an attribute decrypts to UTF-8 or nothing");
  // And the ciphertext of the input itself, so that every value reaches the text checks.
  const auto sealed = AES256EncryptWithKey(input, kKey);
  fuzzsupport::expect(sealed.has_value(), "any bytes encrypt");
  const std::string sealedText = Base64Codec::encodeBase64(std::span<const std::uint8_t>(*sealed));
  const std::string opened = catalogue::decryptAttribute(sealedText.c_str(), kKey);
  fuzzsupport::expect(opened == (foundation::text::isValidUtf8(input) ? std::string(input) : std::string()),
                      "a sealed value opens to itself when it is UTF-8, else to nothing");
  return 0;
}
