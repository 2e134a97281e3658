// Catalogue documents: any bytes, fed in two pieces as they would arrive,
// give a whole list or nothing without stopping the process or growing
// without bound; a book whose values are sealed as the server seals them
// reads back as those values (its description cut to the limit).
#include <fuzzer/FuzzedDataProvider.h>

#include "catalogue/CatalogueDocumentParser.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Text.h"

namespace {

constexpr std::string_view kKey = "fedcba9876543210fedcba9876543210";

template <typename Record>
void parseInTwoPieces(std::string_view document, std::size_t cut, const catalogue::ParseContext& context) {
  CatalogueDocumentParser<Record> parser(context);
  cut = std::min(cut, document.size());
  if (parser.feed(document.substr(0, cut))) parser.feed(document.substr(cut));
  (void)parser.finish();
}

std::string sealed(const std::string& value) {
  const auto cipher = AES256EncryptWithKey(value, kKey);
  if (!cipher) fuzzsupport::broken("a value does not encrypt");
  return Base64Codec::encodeBase64(std::span<const std::uint8_t>(*cipher));
}

// One book whose attribute values are the fuzzer's, sealed with the key.
void sealedBook(FuzzedDataProvider& input, const catalogue::ParseContext& context) {
  const std::string name = input.ConsumeRandomLengthString(200);
  const std::string description = input.ConsumeRandomLengthString(3000);
  const std::string document = "<book><item id=\"7\" name=\"" + sealed(name) + "\" des=\"" + sealed(description) +
                               "\" url=\"" + sealed("http://a/b.zip") + "\" author=\"\" image=\"\"/></book>";
  const auto list = BookListParser::parse(document, context);
  fuzzsupport::expect(list && list->size() == 1, "a sealed book is listed");
  const CityBook& book = *list->front();
  const bool nameIsText = foundation::text::isValidUtf8(name);
  fuzzsupport::expect(book.name() == (nameIsText ? name : std::string()), "a sealed name reads back");
  fuzzsupport::expect(book.url() == "http://a/b.zip", "a sealed address reads back");
  const std::size_t units = foundation::text::utf16Length(book.desc());
  fuzzsupport::expect(units <= context.descriptionLimit + 3, "a description is cut to the limit");
  if (foundation::text::isValidUtf8(description) && foundation::text::utf16Length(description) <= context.descriptionLimit)
    fuzzsupport::expect(book.desc() == description, "a short description stays whole");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  catalogue::ParseContext context;
  context.catalogueKey = std::string(kKey);
  context.descriptionLimit = input.ConsumeBool() ? 360 : 800;
  const int kind = input.ConsumeIntegralInRange(0, 3);
  if (kind == 3) {
    sealedBook(input, context);
    return 0;
  }
  const std::size_t cut = input.ConsumeIntegral<std::uint16_t>();
  const std::string document = input.ConsumeRemainingBytesAsString();
  if (kind == 0) parseInTwoPieces<CityBook>(document, cut, context);
  if (kind == 1) parseInTwoPieces<ZhuanTi>(document, cut, context);
  if (kind == 2) parseInTwoPieces<Tag>(document, cut, context);
  return 0;
}
