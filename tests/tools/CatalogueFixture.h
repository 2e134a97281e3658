#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/catalogue/CatalogueSecrets.h"

namespace catalogue_fixture {

// Keys of the tests' own, so that no test depends on the shipped ones.
CatalogueSecrets testSecrets();

// A small source catalogue written into `folder`:
//   topics "1" (武侠) and "2" (言情);
//   "月下 听琴" by 南枝, tags 武侠 言情, topic 1, encrypted chapter list, added 2026-03-01;
//   "Plain Road" by Ann Lee, tags "A&B+C" 言情, topic 2, plain chapter list, added 2026-01-01;
//   "无日期" by 佚名, tag 武侠, topics 1 and 2, plain, no date.
void writeSource(const std::filesystem::path& folder);

// Writes a string array as an XML property list.
std::string plist(const std::vector<std::string>& strings);

// One parsed catalogue document: its root element and every "item" element's attributes.
struct Document {
  std::string root;
  std::vector<std::map<std::string, std::string>> items;
};
Document parseDocument(const std::string& xml);

// An encrypted attribute value read back: Base64, then AES-256 with `key`.
std::string decrypt(const std::string& value, const std::string& key);

// The decrypted `name` of every item of a book list document, in order.
std::vector<std::string> titles(const Document& document, const std::string& key);

}  // namespace catalogue_fixture
