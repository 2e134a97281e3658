#include "catalogue/CatalogueRecords.h"

#include "catalogue/CatalogueXmlParser.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

namespace catalogue {
namespace {

constexpr std::size_t kPhoneDescriptionLimit = 360;
constexpr std::size_t kTabletDescriptionLimit = 800;

std::string plainAttribute(const ItemAttributes& item, std::string_view name) {
  const char* value = item.find(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

ParseContext ParseContext::current() {
  return ParseContext{foundation::Config::string("catalogueKey", ""), catalogue::descriptionLimit()};
}

std::string decryptAttribute(const char* base64Text, std::string_view key) {
  if (!base64Text) return {};
  foundation::Data cipher = Base64Codec::decodeBase64Text(base64Text);
  auto plain = AES256DecryptWithKey(std::span<const std::uint8_t>(cipher), key);
  if (!plain) return {};
  std::string text(plain->begin(), plain->end());
  if (!foundation::text::isValidUtf8(text)) return {};
  return text;
}

std::size_t descriptionLimit() {
  return foundation::Device::isTablet() ? kTabletDescriptionLimit : kPhoneDescriptionLimit;
}

std::string cutDescription(std::string_view description, std::size_t limit) {
  // Walks only as far as the limit: the cut lies at the end exactly when the
  // whole text fits (a pair straddling the limit moves it back, not to the end).
  const std::size_t cut = foundation::text::utf8Offset(description, limit);
  if (cut == description.size()) return std::string(description);
  return foundation::format("%@...", description.substr(0, cut));
}

std::shared_ptr<CityBook> makeCityBook(const ItemAttributes& item, const ParseContext& context) {
  auto book = std::make_shared<CityBook>();
  const std::string_view key = context.catalogueKey;
  book->setBid(plainAttribute(item, "id"));
  book->setAuthor(decryptAttribute(item.find("author"), key));
  book->setImage(decryptAttribute(item.find("image"), key));
  book->setUrl(decryptAttribute(item.find("url"), key));
  book->setDesc(cutDescription(decryptAttribute(item.find("des"), key), context.descriptionLimit));
  book->setName(decryptAttribute(item.find("name"), key));
  return book;
}

std::shared_ptr<ZhuanTi> makeZhuanTi(const ItemAttributes& item) {
  auto topic = std::make_shared<ZhuanTi>();
  topic->setZid(plainAttribute(item, "id"));
  topic->setName(plainAttribute(item, "name"));
  return topic;
}

std::shared_ptr<Tag> makeTag(const ItemAttributes& item, const ParseContext& context) {
  auto tag = std::make_shared<Tag>();
  tag->setName(decryptAttribute(item.find("name"), context.catalogueKey));
  tag->setUrl(decryptAttribute(item.find("url"), context.catalogueKey));
  return tag;
}

}  // namespace catalogue
