#pragma once
#include <string>
#include <string_view>
#include <vector>

// The catalogue's XML documents as the application reads them: a root element
// ("book", "zt" or "tag") holding one "item" element per record, everything in
// attributes. Encrypted values arrive here already in their wire form.

// One book of a book list, attribute values as sent: `id` plain, the others
// Base64 text of their AES-256 encryption with the catalogue key.
struct BookListItem {
  std::string id;
  std::string url;
  std::string des;
  std::string image;
  std::string author;
  std::string name;
};

struct TopicItem {
  std::string id;
  std::string name;
};

// A tag of the tags document, both values encrypted.
struct TagItem {
  std::string name;
  std::string url;
};

std::string bookListDocument(const std::vector<BookListItem>& items);
std::string topicsDocument(const std::vector<TopicItem>& items);
std::string tagsDocument(const std::vector<TagItem>& items);

// The value of an attribute in double quotes, with markup characters and
// whitespace that parsers would fold escaped.
std::string escapeAttribute(std::string_view value);

// Base64 text of the AES-256 encryption (CBC, zero IV, PKCS#7) of the text's
// UTF-8 bytes with `key`.
std::string encryptValue(std::string_view plain, std::string_view key);

// Every byte outside the unreserved URL characters as %XX: for addresses the
// catalogue writes itself.
std::string percentEscape(std::string_view text);
