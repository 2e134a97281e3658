/*
 * Checks the demo catalogue kept in the source tree and skips when it is absent. The first test
 * builds it with the test secrets and unpacks each book archive as the application does, then
 * reads its chapter lists. The second serves the catalogue and compares every list, topic, tag,
 * search and hot keyword answer with the source read back by ServedCatalogue. titlesOf filters
 * source books by a predicate and keeps source order, which is the order the served lists are
 * expected in.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/CatalogueAddress.h"
#include "catalogue/ZipUnpacker.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/CatalogueFixture.h"
#include "tests/tools/ServedCatalogue.h"
#include "tools/catalogue/CatalogueBuilder.h"

namespace fs = std::filesystem;
using namespace catalogue_fixture;

namespace {

fs::path demoSource() { return fs::path(NOVELSHELF_SOURCE_DIR) / "resources" / "demo-catalogue"; }

// topics.json alone decides whether the demo is present.
bool hasDemo() { return foundation::fileExists(demoSource() / "topics.json"); }

template <typename Keep>
std::vector<std::string> titlesOf(const CatalogueSource& source, Keep keep) {
  std::vector<std::string> titles;
  for (const auto& book : source.books)
    if (keep(book)) titles.push_back(book.title);
  return titles;
}

bool has(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A plain list must start with "<?xml" at byte 0, so a list stored encrypted but flagged plain
// gives nullopt rather than a parse attempt. An encrypted one is Base64-decoded, decrypted with
// the chapter-list key, and then parsed.
std::optional<foundation::Value> readChapterList(const fs::path& file, bool encrypted, const std::string& key) {
  auto text = foundation::readFile(file);
  if (!text) return std::nullopt;
  if (!encrypted) return text->rfind("<?xml", 0) == 0 ? foundation::parsePropertyList(*text) : std::nullopt;
  auto plain = AES256DecryptWithKey(Base64Codec::decodeBase64Text(*text), key);
  if (!plain) return std::nullopt;
  return foundation::parsePropertyList({reinterpret_cast<const char*>(plain->data()), plain->size()});
}

}  // namespace

// The shipped demo catalogue builds, and every book in it opens the way the
// application opens a downloaded book.
TEST(DemoCatalogue, EveryBookBuildsAndOpens) {
  if (!hasDemo()) GTEST_SKIP() << "no demo catalogue in this tree";
  std::string error;
  auto source = readCatalogueSource(demoSource(), error);
  ASSERT_TRUE(source) << error;
  ASSERT_FALSE(source->books.empty());
  testsupport::TempFolder folder;
  CatalogueBuildOptions options;
  options.secrets = testSecrets();
  ASSERT_TRUE(buildCatalogue(*source, folder.path() / "out", options, error)) << error;

  auto newest = parseDocument(*foundation::readFile(folder.path() / "out" / "tovrelle" / "xml" / "zuixin.xml"));
  // The newest list holds one item per source book.
  EXPECT_EQ(newest.items.size(), source->books.size());
  // The other-applications page lies at the root, where the server serves it.
  EXPECT_EQ(foundation::readFile(folder.path() / "out" / "apps.html"), foundation::readFile(demoSource() / "apps.html"));
  for (const auto& book : source->books) {
    SCOPED_TRACE(book.title);
    // Books unpack outside "out" into folders named by title, while archives are named by book id.
    const fs::path unpacked = folder.path() / "books" / book.title;
    catalogue::ZipUnpacker unpacker;
    ASSERT_TRUE(unpacker.openWithPassword(folder.path() / "out" / "tovrelle" / "books" / (book.id + ".zip"),
                                          options.secrets.archivePassword));
    ASSERT_TRUE(unpacker.unpackTo(unpacked, true)) << unpacker.failure();
    unpacker.closeArchive();
    auto spine = readChapterList(unpacked / "spine.plist", book.encryptedChapterList, options.secrets.chapterListKey);
    auto titles =
        readChapterList(unpacked / "spineTitle.plist", book.encryptedChapterList, options.secrets.chapterListKey);
    ASSERT_TRUE(spine && spine->asArray() && titles && titles->asArray());
    // The spine and title lists must match in length, every spine entry must exist as a file, and
    // each book needs a cover.jpg.
    EXPECT_EQ(spine->asArray()->size(), titles->asArray()->size());
    for (const auto& chapter : *spine->asArray()) EXPECT_TRUE(foundation::fileExists(unpacked / *chapter.asString()));
    EXPECT_TRUE(foundation::fileExists(unpacked / "cover.jpg"));
  }
}

// Served, the demo catalogue answers every list, tag and search from its source.
TEST(DemoCatalogue, ServedListsTagsAndSearchesFollowTheSource) {
  if (!hasDemo()) GTEST_SKIP() << "no demo catalogue in this tree";
  ServedCatalogue served(demoSource());
  const auto& source = served.source();
  const auto all = [](const SourceBook&) { return true; };
  EXPECT_EQ(served.bookTitles("/tovrelle/xml/zuixin.xml"), titlesOf(source, all));

  EXPECT_EQ(parseDocument(served.get("/tovrelle/xml/allzt.xml")).items.size(), source.topics.size());
  for (const auto& topic : source.topics) {
    EXPECT_EQ(served.bookTitles("/tovrelle/xml/zt" + topic.id + ".xml"),
              titlesOf(source, [&](const SourceBook& book) { return has(book.topics, topic.id); }))
        << topic.id;
  }

  // Tags are taken from the served alltag document, decrypted with the test key, so every tag the
  // server lists is checked, not only the source's. Each is escaped as the application escapes it,
  // and the expected books are those carrying that exact tag.
  const auto tags = titles(parseDocument(served.get("/tovrelle/xml/alltag.xml")), testSecrets().catalogueKey);
  EXPECT_FALSE(tags.empty());
  for (const auto& tag : tags) {
    EXPECT_EQ(served.bookTitles("/tovrelle/tags.php?tag=" + catalogue::percentEscape(tag)),
              titlesOf(source, [&](const SourceBook& book) { return has(book.tags, tag); }))
        << tag;
  }

  for (const auto& book : source.books) {
    // A search by a book's full title or author must include that book, and other matches are
    // allowed.
    for (const auto& keyword : {book.title, book.author}) {
      EXPECT_TRUE(has(served.bookTitles("/tovrelle/search.php?keyword=" + catalogue::percentEscape(keyword)),
                      book.title))
          << keyword;
    }
  }

  auto keywords = foundation::parsePropertyList(served.get("/tovrelle/xml/hotkeywords.xml"));
  ASSERT_TRUE(keywords && keywords->asArray());
  std::vector<std::string> servedKeywords;
  // A keyword that is not a string becomes an empty string, so it shows as a mismatch instead of
  // dereferencing nothing.
  for (const auto& keyword : *keywords->asArray()) servedKeywords.push_back(keyword.asString() ? *keyword.asString() : "");
  EXPECT_EQ(servedKeywords, source.hotKeywords);
}
