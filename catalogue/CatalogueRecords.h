#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CityBook.h"
#include "catalogue/Tag.h"
#include "catalogue/ZhuanTi.h"

class Aes256Decryptor;
class ItemAttributes;

// How one `item` element of a catalogue document becomes a record.
namespace catalogue {

// What a parse needs beyond the document, taken once when it begins.
struct ParseContext {
  std::string catalogueKey;
  std::size_t descriptionLimit = 360;

  // The configured catalogue key and the limit of the current device.
  static ParseContext current();
};

// Decrypts the attribute values of one document: one cipher context for all
// of them, and one buffer for their ciphertext.
class AttributeDecryptor {
 public:
  explicit AttributeDecryptor(std::string_view key);
  ~AttributeDecryptor();
  // An encrypted attribute value: Base64 text of the AES-256 ciphertext of
  // its UTF-8 bytes. Missing, undecodable, undecryptable or non-UTF-8 gives "".
  std::string decrypt(const char* base64Text);

 private:
  std::unique_ptr<Aes256Decryptor> cipher_;
  std::vector<std::uint8_t> cipherText_;
};

// An encrypted attribute value alone, as AttributeDecryptor gives it.
std::string decryptAttribute(const char* base64Text, std::string_view key);

// Descriptions are cut at 800 UTF-16 code units on a tablet, 360 elsewhere.
std::size_t descriptionLimit();
// The text whole when it has at most `limit` UTF-16 code units, else its
// first `limit` units (one fewer rather than half a surrogate pair) and "...".
std::string cutDescription(std::string description, std::size_t limit);

std::shared_ptr<CityBook> makeCityBook(const ItemAttributes& item, const ParseContext& context,
                                       AttributeDecryptor& decryptor);
std::shared_ptr<ZhuanTi> makeZhuanTi(const ItemAttributes& item);
std::shared_ptr<Tag> makeTag(const ItemAttributes& item, AttributeDecryptor& decryptor);

}  // namespace catalogue
