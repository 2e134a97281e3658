/*
 * Writes a small source catalogue to disk for the catalogue tool tests and reads the tool's output
 * back. writeSource lays out topics, hot keywords and three book folders through writeBook, and
 * every file goes through write, so a failed write is recorded on the running test. parseDocument
 * keeps only the root element's name and the attributes of each "item" element. decrypt and titles
 * reverse the Base64 and AES-256 layers on those attribute values with a key such as one from
 * testSecrets.
 */
#include "tests/tools/CatalogueFixture.h"

#include <expat.h>
#include <gtest/gtest.h>

#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace fs = std::filesystem;

namespace catalogue_fixture {
namespace {

// ASSERT_TRUE inside a void helper returns only from write, so the caller goes on after a failed
// write; the test is still marked failed and the path is printed.
void write(const fs::path& file, const std::string& bytes) {
  ASSERT_TRUE(foundation::writeFileAtomically(file, bytes)) << file;
}

// Chapters are numbered from 1 to `chapters`, so 2 gives "chapter01.txt" and "chapter02.txt". The
// spine and title lists are filled in the same loop, so they always have equal length and matching
// order, which the tests compare.
void writeBook(const fs::path& books, const std::string& folder, const std::string& json, int chapters) {
  std::vector<std::string> spine, titles;
  for (int i = 1; i <= chapters; ++i) {
    spine.push_back("chapter0" + std::to_string(i) + ".txt");
    titles.push_back("第" + std::to_string(i) + "章");
    // Each chapter's text carries its folder name and index, so no two chapter files share the
    // same body.
    write(books / folder / spine.back(), "　　" + folder + "，第" + std::to_string(i) + "章正文。\n");
  }
  // Both lists are written as plain XML property lists whatever book.json says about an encrypted
  // chapter list.
  write(books / folder / "spine.plist", plist(spine));
  write(books / folder / "spineTitle.plist", plist(titles));
  write(books / folder / "book.json", json);
}

}  // namespace

// The values are fixed, so a test can decrypt whatever was built with them.
CatalogueSecrets testSecrets() {
  return {"TestCatalogueKey0123456789abcdef", "TestChapterListKey0123456789abcd", "test-password-16"};
}

std::string plist(const std::vector<std::string>& strings) {
  return foundation::propertyListToXml(foundation::Value(foundation::Array(strings.begin(), strings.end())));
}

// The data is chosen so that each query in the tests picks out a different set of books. One hot
// keyword ("Plain") is not a tag. The tag "A&B+C" holds characters that query strings treat
// specially. One description spans two lines.
void writeSource(const fs::path& folder) {
  write(folder / "topics.json",
        R"([{"id": "1", "name": "武侠", "description": "刀光剑影"}, {"id": "2", "name": "言情"}])");
  write(folder / "hotkeywords.json", R"(["武侠", "言情", "Plain"])");
  const fs::path books = folder / "books";
  writeBook(books, "月下 听琴",
            R"({"title": "月下 听琴", "author": "南枝", "description": "盲琴师弹了一整夜的琴。",
                "topics": ["1"], "tags": ["武侠", "言情"], "encryptedChapterList": true,
                "added": "2026-03-01", "status": "完结"})",
            2);
  writeBook(books, "plain",
            R"({"title": "Plain Road", "author": "Ann Lee", "description": "A quiet walk.\nTwo lines.",
                "topics": ["2"], "tags": ["A&B+C", "言情"], "encryptedChapterList": false,
                "added": "2026-01-01"})",
            3);
  // This book omits "added", "status" and "encryptedChapterList", which the other two give, and it
  // is the only one in both topics.
  writeBook(books, "无日期",
            R"({"title": "无日期", "author": "佚名", "description": "没有日期的书。",
                "topics": ["1", "2"], "tags": ["武侠"]})",
            1);
}

// Only a start-element handler is set, so text, end tags and nesting are ignored. Every "item"
// element at any depth becomes one flat map. Expat passes attributes as a null-terminated
// name/value array, so `i += 2` steps from name to name. A repeated attribute name keeps the last
// value.
Document parseDocument(const std::string& xml) {
  Document document;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &document);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& doc = *static_cast<Document*>(data);
    if (doc.root.empty()) doc.root = name;
    if (std::string(name) != "item") return;
    std::map<std::string, std::string> item;
    for (int i = 0; attributes[i]; i += 2) item[attributes[i]] = attributes[i + 1];
    doc.items.push_back(std::move(item));
  });
  // The whole text is parsed in one call with isFinal set. On a parse error the items gathered
  // before it are still returned, and the failure is reported without ending the test.
  const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  EXPECT_TRUE(parsed) << xml;
  return document;
}

// A value that fails to decrypt yields a marker string rather than an error, so the comparing
// test's failure message shows which entry went wrong.
std::string decrypt(const std::string& value, const std::string& key) {
  auto plain = AES256DecryptWithKey(Base64Codec::decodeBase64Text(value), key);
  if (!plain) return "<does not decrypt>";
  return std::string(plain->begin(), plain->end());
}

std::vector<std::string> titles(const Document& document, const std::string& key) {
  std::vector<std::string> names;
  // `at` throws std::out_of_range for an item without a "name" attribute, and gtest reports that
  // as an exception in the test.
  for (const auto& item : document.items) names.push_back(decrypt(item.at("name"), key));
  return names;
}

}  // namespace catalogue_fixture
