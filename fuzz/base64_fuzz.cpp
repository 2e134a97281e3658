// Base64: any text decodes without stopping the process, and encoding and
// decoding give back the bytes.
#include "components/Base64Codec.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzsupport::bytesOf(data, size);
  const foundation::Data decoded = Base64Codec::decodeBase64Text(input);
  fuzzsupport::expect(decoded.size() <= input.size() * 3 / 4, "decoding never makes more than it reads");
  fuzzsupport::expect(Base64Codec::decodeBase64Text(Base64Codec::encodeBase64(decoded)) == decoded,
                      "decoded bytes encode and decode to themselves");
  const foundation::Data raw(data, data + size);
  fuzzsupport::expect(Base64Codec::decodeBase64Text(Base64Codec::encodeBase64(input)) == raw,
                      "any bytes encode and decode to themselves");
  return 0;
}
