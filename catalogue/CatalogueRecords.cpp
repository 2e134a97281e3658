/*
 * Turns the attributes of one catalogue `item` element into a CityBook, ZhuanTi or Tag record.
 * Encrypted values go through one AttributeDecryptor per document, and book descriptions are cut
 * to a device-dependent length. ParseContext::current reads the configured key and the limit once,
 * so both stay fixed for the whole parse. Book records decrypt every attribute but the id, tag
 * records decrypt both of theirs, and topic records take theirs as plain text.
 */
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

// A missing attribute gives an empty string.
std::string plainAttribute(const ItemAttributes& item, std::string_view name) {
  const char* value = item.find(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

ParseContext ParseContext::current() {
  return ParseContext{foundation::Config::string("catalogueKey", ""), catalogue::descriptionLimit()};
}

AttributeDecryptor::AttributeDecryptor(std::string_view key) : cipher_(std::make_unique<Aes256Decryptor>(key)) {}

AttributeDecryptor::~AttributeDecryptor() = default;

std::string AttributeDecryptor::decrypt(const char* base64Text) {
  std::string text;
  if (!base64Text) return text;
  // The ciphertext buffer is a member, so every attribute of a document decodes into the same
  // storage.
  Base64Codec::decodeBase64Text(base64Text, cipherText_);
  // A failed decryption, or output that is not valid UTF-8, gives an empty string rather than
  // partial text.
  if (!cipher_->decrypt(cipherText_, text) || !foundation::text::isValidUtf8(text)) return {};
  return text;
}

std::string decryptAttribute(const char* base64Text, std::string_view key) {
  return AttributeDecryptor(key).decrypt(base64Text);
}

std::size_t descriptionLimit() {
  return foundation::Device::isTablet() ? kTabletDescriptionLimit : kPhoneDescriptionLimit;
}

std::string cutDescription(std::string description, std::size_t limit) {
  // Counted in UTF-16 code units: "abcd" with limit 4 comes back whole; with limit 2 it becomes
  // "ab...".
  if (foundation::text::utf16Length(description) <= limit) return description;
  // Walks only as far as the limit: the cut lies at the end exactly when the
  // whole text fits (a pair straddling the limit moves it back, not to the end).
  const std::size_t cut = foundation::text::utf8Offset(description, limit);
  if (cut == description.size()) return description;
  description.resize(cut);
  return description += "...";
}

std::shared_ptr<CityBook> makeCityBook(const ItemAttributes& item, const ParseContext& context,
                                       AttributeDecryptor& decryptor) {
  auto book = std::make_shared<CityBook>();
  book->setBid(plainAttribute(item, "id"));
  book->setAuthor(decryptor.decrypt(item.find("author")));
  book->setImage(decryptor.decrypt(item.find("image")));
  book->setUrl(decryptor.decrypt(item.find("url")));
  // The description is decrypted first and cut afterwards, so the limit counts plaintext units.
  book->setDesc(cutDescription(decryptor.decrypt(item.find("des")), context.descriptionLimit));
  book->setName(decryptor.decrypt(item.find("name")));
  return book;
}

std::shared_ptr<ZhuanTi> makeZhuanTi(const ItemAttributes& item) {
  auto topic = std::make_shared<ZhuanTi>();
  // Topic ids and names are read unencrypted, with no decryptor.
  topic->setZid(plainAttribute(item, "id"));
  topic->setName(plainAttribute(item, "name"));
  return topic;
}

std::shared_ptr<Tag> makeTag(const ItemAttributes& item, AttributeDecryptor& decryptor) {
  auto tag = std::make_shared<Tag>();
  tag->setName(decryptor.decrypt(item.find("name")));
  tag->setUrl(decryptor.decrypt(item.find("url")));
  return tag;
}

}  // namespace catalogue
