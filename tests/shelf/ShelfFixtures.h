/*
 * Shared helpers for shelf tests build chapter-list files in one of two forms: plain property-list
 * XML, or that XML encrypted with AES-256 and Base64-encoded into 64-character lines. The
 * ShelfWorld fixture points the application at a temporary bundle that holds a copy of the real
 * config.json and an empty epubs folder. Tests put built-in books under that bundle's epubs folder
 * and downloaded books where the catalogue keeps them. writeBook lays down spine.plist,
 * spineTitle.plist and one file per chapter in either place. Config is reloaded whenever the
 * bundle changes, so settings such as chapterListKey come from the copy while the fixture lives.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/BookFiles.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "shelf/Book.h"
#include "tests/support/TestEnvironment.h"

namespace shelftest {

namespace fs = std::filesystem;

// Serialises the strings as one property-list array in XML, which is the unencrypted form of both
// spine.plist and spineTitle.plist.
inline std::string plainList(const std::vector<std::string>& items) {
  return foundation::propertyListToXml(foundation::Array(items.begin(), items.end()));
}

// A chapter-list file holding `document` encrypted with `key`, as Base64 text.
inline std::string sealedDocument(const std::string& document, const std::string& key) {
  // EXPECT_TRUE is used here because gtest's ASSERT macros can only appear in functions that
  // return void.
  const auto sealed = AES256EncryptWithKey(document, key);
  EXPECT_TRUE(sealed.has_value());
  // Line breaks as Base64 tools write them, which the reader skips.
  const std::string text = Base64Codec::encodeBase64(std::span<const std::uint8_t>(*sealed));
  std::string lines;
  // Cuts the text into 64-character lines joined by '\n' with no trailing newline; for example,
  // 150 characters give lines of 64, 64 and 22.
  for (std::size_t at = 0; at < text.size(); at += 64) {
    if (at > 0) lines += '\n';
    lines.append(text, at, 64);
  }
  return lines;
}

// Encrypted counterpart of plainList, used by writeBook when encrypted is true.
inline std::string sealedList(const std::vector<std::string>& items, const std::string& key) {
  return sealedDocument(plainList(items), key);
}

// Collects bookTitle() of each book in list order, so tests can compare the shelf's order as plain
// strings.
inline std::vector<std::string> titlesOf(const BookList& books) {
  std::vector<std::string> titles;
  for (const auto& book : books) titles.push_back(book->bookTitle());
  return titles;
}

// A temporary home (TestWorld) and a temporary bundle holding the
// application's configuration and an empty "epubs" folder.
class ShelfWorld : public ::testing::Test {
 protected:
  // Order matters: the real bundle directory is read before setBundleDirectory redirects it,
  // config.json is copied from it, and Config::reload then picks up the copy.
  ShelfWorld() {
    const fs::path realBundle = foundation::bundleDirectory();
    fs::create_directories(bundle.path() / "epubs");
    fs::create_directories(foundation::documentsDirectory());
    fs::copy_file(realBundle / "config.json", bundle.path() / "config.json");
    foundation::setBundleDirectory(bundle.path());
    foundation::Config::reload();
  }
  // Clearing the bundle override and reloading Config undoes the constructor for whatever runs
  // next; bundle and world are destroyed only after this body.
  ~ShelfWorld() override {
    foundation::setBundleDirectory({});
    foundation::Config::reload();
  }

  // Read through Config, so it reflects the config.json copied into the temporary bundle.
  static std::string chapterListKey() { return foundation::Config::string("chapterListKey", ""); }

  // Built-in books live under the temporary bundle's epubs folder, and downloaded ones go wherever
  // catalogue::bookFolder puts them.
  fs::path builtInFolder(const std::string& title) const { return bundle.path() / "epubs" / title; }
  static fs::path downloadedFolder(const std::string& title) { return catalogue::bookFolder(title); }

  static void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // An ASSERT inside this void helper ends only the helper on failure; the calling test carries
    // on.
    ASSERT_TRUE(foundation::writeFileAtomically(file, bytes));
  }

  // A book folder with both chapter lists and its chapter files.
  static void writeBook(const fs::path& folder, const std::vector<std::string>& spine,
                        const std::vector<std::string>& titles, bool encrypted = false) {
    // Both chapter lists take the same form: encrypted with the configured chapterListKey, or
    // plain XML.
    writeFile(folder / "spine.plist", encrypted ? sealedList(spine, chapterListKey()) : plainList(spine));
    writeFile(folder / "spineTitle.plist", encrypted ? sealedList(titles, chapterListKey()) : plainList(titles));
    // Each chapter file's text includes its own file name, so chapters can be told apart.
    for (const auto& chapter : spine) writeFile(folder / chapter, "正文 " + chapter);
  }
  // Two chapters, c1.txt and c2.txt, titled 一 and 二, always in plain form.
  static void writeSmallBook(const fs::path& folder) { writeBook(folder, {"c1.txt", "c2.txt"}, {"一", "二"}); }

  // Declared before bundle, so the temporary home is built first and outlives the bundle folder
  // when the fixture is destroyed.
  testsupport::TestWorld world;
  testsupport::TempFolder bundle;
};

}  // namespace shelftest
