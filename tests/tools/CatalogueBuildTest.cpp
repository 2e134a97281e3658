/*
 * Tests of the catalogue tool. They cover reading a source folder the fixture writes: the order of
 * books, their numbering and flags, and the reasons for refusing a bad source. They cover the
 * build: XML documents with encrypted attributes, password-protected zip archives of each book,
 * and covers. They also check that an earlier output is replaced only after a build succeeds, and
 * that the secrets file loads. Results are read back through read, which turns a missing file into
 * text that fails comparisons instead of stopping the test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/ZipUnpacker.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/Programs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/CatalogueFixture.h"
#include "tools/catalogue/CatalogueBuilder.h"
#include "tools/catalogue/CatalogueSource.h"

namespace fs = std::filesystem;
using namespace catalogue_fixture;

namespace {

CatalogueBuildOptions testOptions() {
  CatalogueBuildOptions options;
  options.secrets = testSecrets();
  return options;
}

// Builds the fixture catalogue into `out`.
void buildFixture(const fs::path& source, const fs::path& out) {
  // A failing ASSERT here returns from this helper only. The calling test goes on and fails on the
  // files that were not written.
  writeSource(source);
  std::string error;
  auto catalogue = readCatalogueSource(source, error);
  ASSERT_TRUE(catalogue) << error;
  ASSERT_TRUE(buildCatalogue(*catalogue, out, testOptions(), error)) << error;
}

std::string read(const fs::path& file) { return foundation::readFile(file).value_or("<missing>"); }

std::vector<std::string> stringArray(const std::optional<foundation::Value>& value) {
  std::vector<std::string> strings;
  // It returns marker texts rather than an empty vector, so a failed comparison shows whether the
  // value was missing, not an array, or held something other than strings.
  if (!value || !value->asArray()) return {"<not an array>"};
  for (const auto& item : *value->asArray()) strings.push_back(item.asString() ? *item.asString() : "<not text>");
  return strings;
}

}  // namespace

TEST(CatalogueSource, ReadsBooksNewestFirstAndNumbersThoseWithoutId) {
  testsupport::TempFolder folder;
  writeSource(folder.path());
  std::string error;
  auto source = readCatalogueSource(folder.path(), error);
  ASSERT_TRUE(source) << error;
  ASSERT_EQ(source->books.size(), 3u);
  EXPECT_EQ(source->books[0].title, "月下 听琴");
  EXPECT_EQ(source->books[1].title, "Plain Road");
  EXPECT_EQ(source->books[2].title, "无日期");
  // Numbers follow the folders' order: "plain", "无日期", "月下 听琴".
  EXPECT_EQ(source->books[0].id, "3");
  EXPECT_EQ(source->books[1].id, "1");
  EXPECT_EQ(source->books[2].id, "2");
  EXPECT_TRUE(source->books[0].encryptedChapterList);
  EXPECT_FALSE(source->books[2].encryptedChapterList);
  EXPECT_EQ(source->books[1].spineTitle, (std::vector<std::string>{"第1章", "第2章", "第3章"}));
  EXPECT_EQ(source->hotKeywords, (std::vector<std::string>{"武侠", "言情", "Plain"}));
  ASSERT_EQ(source->topics.size(), 2u);
  EXPECT_EQ(source->topics[1].name, "言情");
}

TEST(CatalogueSource, RefusesBadSourcesSayingWhy) {
  const fs::path plainBook = "books/plain";
  // Makes a spoiler that overwrites the plain book's book.json with the given text.
  auto bookJson = [&](const std::string& json) {
    return [=](const fs::path& root) { foundation::writeFileAtomically(root / plainBook / "book.json", json); };
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
    const char* reason;
  };
  // Each case spoils one thing in a fresh fixture source and names a piece of text the error must
  // contain.
  const Case cases[] = {
      {"title with a slash", bookJson(R"({"title": "a/b", "author": "x", "description": "y"})"),
       "cannot stand as a folder name"},
      {"title that climbs", bookJson(R"({"title": "..", "author": "x", "description": "y"})"),
       "cannot stand as a folder name"},
      {"no author", bookJson(R"({"title": "T", "description": "y"})"), "\"author\" is missing"},
      {"not JSON", bookJson("{title"), "not valid JSON"},
      {"flag not a boolean",
       bookJson(R"({"title": "T", "author": "x", "description": "y", "encryptedChapterList": "yes"})"),
       "must be true or false"},
      {"unknown topic", bookJson(R"({"title": "T", "author": "x", "description": "y", "topics": ["9"]})"),
       "not in topics.json"},
      {"id that is not plain", bookJson(R"({"title": "T", "author": "x", "description": "y", "id": "a b"})"),
       "\"id\" may hold only"},
      {"title of another book", bookJson(R"({"title": "无日期", "author": "x", "description": "y"})"),
       "used by another book"},
      {"chapter outside the folder",
       [&](const fs::path& root) {
         // The target exists, so only the path rule can refuse the entry. The one-entry title list
         // matches the one-entry spine, which keeps the length check out of the way.
         foundation::writeFileAtomically(root / "books" / "secret.txt", "x");
         foundation::writeFileAtomically(root / plainBook / "spine.plist", plist({"../secret.txt"}));
         foundation::writeFileAtomically(root / plainBook / "spineTitle.plist", plist({"one"}));
       },
       "not a plain path"},
      {"missing chapter",
       [&](const fs::path& root) { foundation::removeAll(root / plainBook / "chapter02.txt"); }, "is missing"},
      {"chapter not UTF-8",
       [&](const fs::path& root) { foundation::writeFileAtomically(root / plainBook / "chapter01.txt", "\xff\xfe"); },
       "not UTF-8"},
      {"lists of different lengths",
       [&](const fs::path& root) {
         // The spine keeps its fixture entries while the titles drop to one.
         foundation::writeFileAtomically(root / plainBook / "spineTitle.plist", plist({"one"}));
       },
       "differ in length"},
      {"spine not an array",
       [&](const fs::path& root) {
         // A dictionary at the root in place of the array a spine needs.
         foundation::writePropertyListFile(root / plainBook / "spine.plist", foundation::Value(foundation::Dictionary{}));
       },
       "root is an array"},
      {"topic id with a slash",
       [&](const fs::path& root) {
         // A topic id that would climb out of its folder.
         foundation::writeFileAtomically(root / "topics.json", R"([{"id": "../x", "name": "n"}])");
       },
       "may hold only"},
      {"hot keywords not strings",
       [&](const fs::path& root) { foundation::writeFileAtomically(root / "hotkeywords.json", "[1]"); },
       "array of strings"},
      {"apps page not UTF-8",
       [&](const fs::path& root) { foundation::writeFileAtomically(root / "apps.html", "<p>\xff</p>"); },
       "apps.html: cannot be read as UTF-8 text"},
  };
  // Each case gets a new folder, so one case's spoiling does not carry into the next.
  for (const auto& c : cases) {
    testsupport::TempFolder folder;
    writeSource(folder.path());
    c.spoil(folder.path());
    std::string error;
    EXPECT_FALSE(readCatalogueSource(folder.path(), error)) << c.what;
    // Only part of the message is matched, so the wording around the reason can change.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(CatalogueBuild, WritesTheDocumentsWithEncryptedAttributes) {
  testsupport::TempFolder folder;
  const fs::path out = folder.path() / "out";
  buildFixture(folder.path() / "source", out);
  const std::string key = testSecrets().catalogueKey;
  const fs::path xml = out / "tovrelle" / "xml";

  // In the newest-first list ids stay plain, while url, image, author and des are compared after
  // decryption with the catalogue key.
  auto newest = parseDocument(read(xml / "zuixin.xml"));
  EXPECT_EQ(newest.root, "book");
  EXPECT_EQ(titles(newest, key), (std::vector<std::string>{"月下 听琴", "Plain Road", "无日期"}));
  ASSERT_EQ(newest.items.size(), 3u);
  const auto& first = newest.items[0];
  EXPECT_EQ(first.at("id"), "3");
  EXPECT_EQ(decrypt(first.at("url"), key), "http://127.0.0.1:8765/tovrelle/books/3.zip");
  EXPECT_EQ(decrypt(first.at("image"), key), "http://127.0.0.1:8765/tovrelle/covers/3.jpg");
  EXPECT_EQ(decrypt(first.at("author"), key), "南枝");
  EXPECT_EQ(decrypt(first.at("des"), key), "盲琴师弹了一整夜的琴。");
  // A multi-line description keeps its newline through encryption.
  EXPECT_EQ(decrypt(newest.items[1].at("des"), key), "A quiet walk.\nTwo lines.");
  // Encrypted with the catalogue key only: the chapter-list key does not open it.
  EXPECT_NE(decrypt(first.at("name"), testSecrets().chapterListKey), "月下 听琴");

  auto topics = parseDocument(read(xml / "allzt.xml"));
  EXPECT_EQ(topics.root, "zt");
  ASSERT_EQ(topics.items.size(), 2u);
  // Topic entries compare as plain maps, so their id and name are not encrypted.
  EXPECT_EQ(topics.items[0], (std::map<std::string, std::string>{{"id", "1"}, {"name", "武侠"}}));
  // Each topic file lists its books newest first. The undated book sits in both topics.
  EXPECT_EQ(titles(parseDocument(read(xml / "zt1.xml")), key), (std::vector<std::string>{"月下 听琴", "无日期"}));
  EXPECT_EQ(titles(parseDocument(read(xml / "zt2.xml")), key), (std::vector<std::string>{"Plain Road", "无日期"}));

  auto tags = parseDocument(read(xml / "alltag.xml"));
  EXPECT_EQ(tags.root, "tag");
  EXPECT_EQ(titles(tags, key), (std::vector<std::string>{"武侠", "言情", "A&B+C"}));
  // In the tag URL & becomes %26 and + becomes %2B, so the tag stays one query value.
  EXPECT_EQ(decrypt(tags.items[2].at("url"), key), "http://127.0.0.1:8765/tovrelle/tags.php?tag=A%26B%2BC");

  // hotkeywords.xml is a property list array of the source's keywords, in their order.
  EXPECT_EQ(stringArray(foundation::parsePropertyList(read(xml / "hotkeywords.xml"))),
            (std::vector<std::string>{"武侠", "言情", "Plain"}));
}

TEST(CatalogueBuild, ArchivesHoldTheBookFolderBehindThePassword) {
  testsupport::TempFolder folder;
  const fs::path out = folder.path() / "out";
  buildFixture(folder.path() / "source", out);
  const auto secrets = testSecrets();
  struct Case {
    std::string id;
    bool encrypted;
    std::vector<std::string> spine;
  };
  // Book 3 has an encrypted chapter list and two chapters; book 1 is plain, with three.
  const Case cases[] = {
      {"3", true, {"chapter01.txt", "chapter02.txt"}},
      {"1", false, {"chapter01.txt", "chapter02.txt", "chapter03.txt"}},
  };
  for (const auto& c : cases) {
    const fs::path archive = out / "tovrelle" / "books" / (c.id + ".zip");
    // Any zip tool reads them: Info-ZIP tests every entry with the password, and refuses without it.
    EXPECT_EQ(testsupport::runProgram({"unzip", "-P", secrets.archivePassword, "-t", archive.string()}), 0) << c.id;
    EXPECT_NE(testsupport::runProgram({"unzip", "-P", "not-the-password", "-t", archive.string()}), 0) << c.id;
    {
      catalogue::ZipUnpacker wrong;
      const fs::path nowhere = folder.path() / ("wrong" + c.id);
      // Refusal may come at opening or at unpacking, and either counts. closeArchive runs in both
      // cases.
      EXPECT_FALSE(wrong.openWithPassword(archive, "not-the-password") && wrong.unpackTo(nowhere, true)) << c.id;
      wrong.closeArchive();
    }
    const fs::path book = folder.path() / ("book" + c.id);
    catalogue::ZipUnpacker unpacker;
    ASSERT_TRUE(unpacker.openWithPassword(archive, secrets.archivePassword)) << unpacker.failure();
    ASSERT_TRUE(unpacker.unpackTo(book, true)) << unpacker.failure();
    unpacker.closeArchive();

    const std::string spineFile = read(book / "spine.plist");
    // A plain spine is an XML property list. An encrypted one must not start with the XML
    // declaration.
    EXPECT_EQ(spineFile.rfind("<?xml", 0) == 0, !c.encrypted) << c.id;
    std::optional<foundation::Value> spine, titles;
    if (c.encrypted) {
      // Encrypted lists are Base64 text of AES-256 output under the chapter-list key, which
      // decrypts to a property list.
      auto open = [&](const std::string& text) -> std::optional<foundation::Value> {
        auto plain = AES256DecryptWithKey(Base64Codec::decodeBase64Text(text), secrets.chapterListKey);
        if (!plain) return std::nullopt;
        return foundation::parsePropertyList({reinterpret_cast<const char*>(plain->data()), plain->size()});
      };
      spine = open(spineFile);
      titles = open(read(book / "spineTitle.plist"));
    } else {
      spine = foundation::parsePropertyList(spineFile);
      titles = foundation::parsePropertyList(read(book / "spineTitle.plist"));
    }
    EXPECT_EQ(stringArray(spine), c.spine) << c.id;
    // For titles only the count is checked, against the spine's length.
    EXPECT_EQ(stringArray(titles).size(), c.spine.size()) << c.id;
    // Every listed chapter must be present and hold the fixture's chapter text.
    for (const auto& chapter : c.spine) EXPECT_NE(read(book / chapter).find("章正文"), std::string::npos);

    std::string error;
    auto cover = graphics::codec::decodeJPEG(read(book / "cover.jpg"), error);
    ASSERT_TRUE(cover) << error;
    EXPECT_GT(cairo_image_surface_get_width(cover.get()), 0);
    // The cover inside the archive is byte for byte the one published under covers.
    EXPECT_EQ(read(book / "cover.jpg"), read(out / "tovrelle" / "covers" / (c.id + ".jpg")));
  }
}

TEST(CatalogueBuild, ReplacesOnlyAnEarlierCatalogueAndOnlyWhenTheBuildSucceeds) {
  testsupport::TempFolder folder;
  const fs::path source = folder.path() / "source";
  const fs::path out = folder.path() / "out";
  // This first build makes the output that later builds must keep or replace.
  buildFixture(source, out);
  const std::string before = read(out / "tovrelle" / "xml" / "zuixin.xml");

  // A build that fails leaves the earlier catalogue as it was.
  std::string error;
  auto catalogue = readCatalogueSource(source, error);
  ASSERT_TRUE(catalogue) << error;
  CatalogueBuildOptions badHost = testOptions();
  // A host with a slash and a question mark fails the plain-host check, and the earlier output is
  // left as it was.
  badHost.hostAndPort = "evil.example/x?";
  EXPECT_FALSE(buildCatalogue(*catalogue, out, badHost, error));
  EXPECT_NE(error.find("not a plain host"), std::string::npos) << error;
  EXPECT_EQ(read(out / "tovrelle" / "xml" / "zuixin.xml"), before);

  // A rebuild for another host replaces it whole.
  CatalogueBuildOptions otherHost = testOptions();
  otherHost.hostAndPort = "localhost:9000";
  // With the trailing slash the path still names the same output folder, which is replaced whole.
  ASSERT_TRUE(buildCatalogue(*catalogue, out.string() + "/", otherHost, error)) << error;
  auto newest = parseDocument(read(out / "tovrelle" / "xml" / "zuixin.xml"));
  ASSERT_FALSE(newest.items.empty());
  EXPECT_EQ(decrypt(newest.items[0].at("url"), testSecrets().catalogueKey), "http://localhost:9000/tovrelle/books/3.zip");
  // No .building or .previous folder is left beside the output after a successful build.
  EXPECT_FALSE(foundation::fileExists(out.string() + ".building"));
  EXPECT_FALSE(foundation::fileExists(out.string() + ".previous"));

  // A folder holding anything else is never replaced.
  const fs::path stranger = folder.path() / "stranger";
  // A folder the tool did not write, holding one file of its own.
  ASSERT_TRUE(foundation::writeFileAtomically(stranger / "notes.txt", "mine"));
  EXPECT_FALSE(buildCatalogue(*catalogue, stranger, testOptions(), error));
  EXPECT_EQ(read(stranger / "notes.txt"), "mine");
}

TEST(CatalogueSecrets, ComeFromTheGivenFileAndErrorsNameOnlyTheEntry) {
  testsupport::TempFolder folder;
  const fs::path config = folder.path() / "config.json";
  ASSERT_TRUE(foundation::writeFileAtomically(
      config, R"({"catalogueKey": "k1-secret", "chapterListKey": "k2-secret", "archivePassword": "pw-secret"})"));
  std::string error;
  auto secrets = loadCatalogueSecrets(config, error);
  ASSERT_TRUE(secrets) << error;
  EXPECT_EQ(secrets->catalogueKey, "k1-secret");
  EXPECT_EQ(secrets->chapterListKey, "k2-secret");
  EXPECT_EQ(secrets->archivePassword, "pw-secret");

  ASSERT_TRUE(foundation::writeFileAtomically(config, R"({"catalogueKey": "k1-secret", "chapterListKey": "k2-secret"})"));
  // Without archivePassword the file is refused.
  EXPECT_FALSE(loadCatalogueSecrets(config, error));
  EXPECT_NE(error.find("archivePassword"), std::string::npos) << error;
  // The message names the missing entry but repeats no secret value.
  EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}
