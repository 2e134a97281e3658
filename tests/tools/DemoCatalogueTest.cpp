#include <gtest/gtest.h>

#include "catalogue/ZipUnpacker.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/CatalogueFixture.h"
#include "tools/catalogue/CatalogueBuilder.h"

namespace fs = std::filesystem;
using namespace catalogue_fixture;

namespace {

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
  const fs::path sourceFolder = fs::path(NOVELSHELF_SOURCE_DIR) / "resources" / "demo-catalogue";
  if (!foundation::fileExists(sourceFolder / "topics.json")) GTEST_SKIP() << "no demo catalogue in this tree";
  std::string error;
  auto source = readCatalogueSource(sourceFolder, error);
  ASSERT_TRUE(source) << error;
  ASSERT_FALSE(source->books.empty());
  testsupport::TempFolder folder;
  CatalogueBuildOptions options;
  options.secrets = testSecrets();
  ASSERT_TRUE(buildCatalogue(*source, folder.path() / "out", options, error)) << error;

  auto newest = parseDocument(*foundation::readFile(folder.path() / "out" / "tovrelle" / "xml" / "zuixin.xml"));
  EXPECT_EQ(newest.items.size(), source->books.size());
  for (const auto& book : source->books) {
    SCOPED_TRACE(book.title);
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
    EXPECT_EQ(spine->asArray()->size(), titles->asArray()->size());
    for (const auto& chapter : *spine->asArray()) EXPECT_TRUE(foundation::fileExists(unpacked / *chapter.asString()));
    EXPECT_TRUE(foundation::fileExists(unpacked / "cover.jpg"));
  }
}
