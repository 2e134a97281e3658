/*
 * Runs the catalogue tool's HTTP server through ServedCatalogue and checks what it answers. The
 * default ServedCatalogue serves the fixture books, as the expected titles show. `get` returns
 * either a body or "<status N>", and `bookTitles` returns the decrypted names of a list. The tests
 * cover the static lists and the tag and search scripts, reading by the application's own fetch
 * and parser, archive and cover downloads, containment within the served folder, slow and
 * malformed clients, opening and port binding, query decoding and static path resolution.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "catalogue/CatalogueAddress.h"
#include "catalogue/CatalogueDocumentParser.h"
#include "catalogue/CatalogueFetch.h"
#include "catalogue/ZipUnpacker.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/CatalogueFixture.h"
#include "tests/tools/RawHttpClient.h"
#include "tests/tools/ServedCatalogue.h"
#include "tools/catalogue/CatalogueBuilder.h"
#include "tools/catalogue/CatalogueServer.h"
#include "tools/catalogue/StaticFiles.h"

namespace fs = std::filesystem;
using namespace catalogue_fixture;

namespace {

using Titles = std::vector<std::string>;

}  // namespace

TEST(CatalogueServer, ServesDocumentsAndAnswersTheScripts) {
  ServedCatalogue served;
  // The expected order puts the book with the later added date first and the undated book last.
  EXPECT_EQ(served.bookTitles("/tovrelle/xml/zuixin.xml"), (Titles{"月下 听琴", "Plain Road", "无日期"}));
  // The book in topics 1 and 2 appears in both topic lists, so membership is tested per topic
  // rather than per first topic.
  EXPECT_EQ(served.bookTitles("/tovrelle/xml/zt2.xml"), (Titles{"Plain Road", "无日期"}));
  // Both topics are listed even though only topic 1 has a description.
  EXPECT_EQ(parseDocument(served.get("/tovrelle/xml/allzt.xml")).items.size(), 2u);

  struct Case {
    std::string path;
    Titles titles;
  };
  // Tags match whole values only, so "A" finds nothing although one tag begins with it. Search
  // matches a substring of the title, the author or the description, ignoring case ("plain" finds
  // "Plain Road"). "的" occurs only in two descriptions.
  const Case cases[] = {
      {"/tovrelle/tags.php?tag=%E8%A8%80%E6%83%85", {"月下 听琴", "Plain Road"}},  // 言情
      {"/tovrelle/tags.php?tag=%E6%AD%A6%E4%BE%A0", {"月下 听琴", "无日期"}},      // 武侠
      // The application leaves "&" and "+" unescaped.
      {"/tovrelle/tags.php?tag=A&B+C", {"Plain Road"}},
      {"/tovrelle/tags.php?tag=A", {}},
      {"/tovrelle/search.php?keyword=plain", {"Plain Road"}},                 // title, either case
      {"/tovrelle/search.php?keyword=%E5%8D%97%E6%9E%9D", {"月下 听琴"}},      // author 南枝
      {"/tovrelle/search.php?keyword=%E7%9A%84", {"月下 听琴", "无日期"}},      // 的, in descriptions
      {"/tovrelle/search.php?keyword=quiet%20walk", {"Plain Road"}},
      {"/tovrelle/search.php?keyword=nothing-like-this", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(served.bookTitles(c.path), c.titles) << c.path;

  // A missing tag parameter is a bad request. %FF decodes to a byte that cannot start UTF-8, which
  // is refused in the same way.
  EXPECT_EQ(served.get("/tovrelle/tags.php"), "<status 400>");
  EXPECT_EQ(served.get("/tovrelle/search.php?keyword=%FF"), "<status 400>");

  // Hot keywords come back as a plain property list of the three source entries, not as an
  // encrypted item document.
  auto keywords = foundation::parsePropertyList(served.get("/tovrelle/xml/hotkeywords.xml"));
  ASSERT_TRUE(keywords && keywords->asArray());
  EXPECT_EQ(keywords->asArray()->size(), 3u);
}

// The application's own fetch and parser, with its own escaping, read what
// the tool serves.
TEST(CatalogueServer, TheApplicationsParserReadsEveryDocument) {
  ServedCatalogue served;
  const catalogue::ParseContext context{testSecrets().catalogueKey, 360};
  // A failed fetch or parse yields a one-element marker naming the address, so the failure shows
  // as a mismatch that names the URL.
  auto bookNames = [&](const std::string& address) {
    std::vector<std::string> names;
    auto body = catalogue::fetchBody(address);
    auto books = body ? BookListParser::parse(*body, context) : std::nullopt;
    if (!books) return std::vector<std::string>{"<no list from " + address + ">"};
    for (const auto& book : *books) names.push_back(book->name());
    return names;
  };
  const std::string base = served.baseURL();
  EXPECT_EQ(bookNames(base + "xml/zuixin.xml"), (Titles{"月下 听琴", "Plain Road", "无日期"}));
  EXPECT_EQ(bookNames(base + "xml/zt1.xml"), (Titles{"月下 听琴", "无日期"}));
  // The application's escaping of "A&B+C" must reach the same tag as the unescaped form used in
  // the first test.
  EXPECT_EQ(bookNames(base + "tags.php?tag=" + catalogue::percentEscape("A&B+C")), (Titles{"Plain Road"}));
  EXPECT_EQ(bookNames(base + "search.php?keyword=" + catalogue::percentEscape("quiet walk")), (Titles{"Plain Road"}));

  auto tags = TagsParser::parse(catalogue::fetchBody(base + "xml/alltag.xml").value_or(""), context);
  ASSERT_TRUE(tags);
  // The tag holding "&" and "+" comes back intact through the application's parser.
  ASSERT_EQ(tags->size(), 3u);
  EXPECT_EQ((*tags)[2]->name(), "A&B+C");
  auto topics = TopicsParser::parse(catalogue::fetchBody(base + "xml/allzt.xml").value_or(""), context);
  ASSERT_TRUE(topics);
  ASSERT_EQ(topics->size(), 2u);
  EXPECT_EQ((*topics)[1]->zid(), "2");
  EXPECT_EQ((*topics)[1]->name(), "言情");
}

TEST(CatalogueServer, AnArchiveDownloadsAndOpensIntoItsBookFolder) {
  ServedCatalogue served;
  const auto secrets = testSecrets();
  auto newest = parseDocument(served.get("/tovrelle/xml/zuixin.xml"));
  ASSERT_EQ(newest.items.size(), 3u);
  // The url attribute is encrypted with the catalogue key. The test requires the fixed prefix and
  // strips it, so the remaining path is sent through the served client.
  const std::string url = decrypt(newest.items[0].at("url"), secrets.catalogueKey);
  const std::string prefix = "http://127.0.0.1:8765";
  ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;

  auto response = served.client().Get(url.substr(prefix.size()).c_str());
  ASSERT_TRUE(response);
  ASSERT_EQ(response->status, 200);
  EXPECT_EQ(response->get_header_value("Content-Type"), "application/zip");

  testsupport::TempFolder folder;
  ASSERT_TRUE(foundation::writeFileAtomically(folder.path() / "月下 听琴.zip", response->body));
  catalogue::ZipUnpacker unpacker;
  ASSERT_TRUE(unpacker.openWithPassword(folder.path() / "月下 听琴.zip", secrets.archivePassword));
  ASSERT_TRUE(unpacker.unpackTo(folder.path() / "book", true)) << unpacker.failure();
  unpacker.closeArchive();

  // This book's chapter lists are encrypted with the chapter-list key.
  auto spineText = foundation::readFile(folder.path() / "book" / "spine.plist");
  ASSERT_TRUE(spineText);
  // Inside the archive this book's spine is Base64 text of AES-256 ciphertext, unlike the plain
  // list the fixture wrote.
  auto plain = AES256DecryptWithKey(Base64Codec::decodeBase64Text(*spineText), secrets.chapterListKey);
  ASSERT_TRUE(plain);
  auto spine = foundation::parsePropertyList({reinterpret_cast<const char*>(plain->data()), plain->size()});
  ASSERT_TRUE(spine && spine->asArray());
  ASSERT_EQ(spine->asArray()->size(), 2u);
  // The spine names files relative to the unpacked book folder.
  EXPECT_TRUE(foundation::fileExists(folder.path() / "book" / *spine->asArray()->at(0).asString()));

  const std::string image = decrypt(newest.items[0].at("image"), secrets.catalogueKey);
  auto cover = served.client().Get(image.substr(prefix.size()).c_str());
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->status, 200);
  EXPECT_EQ(cover->get_header_value("Content-Type"), "image/jpeg");
}

TEST(CatalogueServer, NeverServesAnythingOutsideItsFolder) {
  ServedCatalogue served;
  // A file beside the served root, plus a symlink inside the tree pointing to it, both must be
  // unreachable. Raw and percent-encoded dot segments in either case, encoded slashes, a directory
  // and a missing file all give the same 404, so the answer does not tell them apart.
  ASSERT_TRUE(foundation::writeFileAtomically(served.root().parent_path() / "secret.txt", "outside"));
  std::error_code error;
  fs::create_symlink(served.root().parent_path() / "secret.txt", served.root() / "tovrelle" / "link.txt", error);
  ASSERT_FALSE(error);
  for (const char* path : {"/../secret.txt", "/tovrelle/../../secret.txt", "/tovrelle/%2e%2e/%2E%2E/secret.txt",
                           "/tovrelle/..%2f..%2fsecret.txt", "/tovrelle/link.txt", "/tovrelle/xml",
                           "/tovrelle/xml/missing.xml"})
    EXPECT_EQ(served.get(path), "<status 404>") << path;
  // Inside the folder, repeated slashes still name the file.
  EXPECT_EQ(parseDocument(served.get("//tovrelle//xml/zuixin.xml")).root, "book");
}

// The index holds every title and description in plain text: the
// application never asks for it, and nothing else at the root but the page
// of other applications is served.
TEST(CatalogueServer, ServesOnlyWhatTheApplicationFetches) {
  // Only apps.html is served from the root. The built index.json exists but gets 404 through every
  // spelling: an encoded letter, a doubled slash, a symlink under tovrelle, or a dot segment.
  ServedCatalogue served;
  ASSERT_TRUE(foundation::writeFileAtomically(served.root() / "apps.html", "<p>apps</p>"));
  ASSERT_TRUE(foundation::writeFileAtomically(served.root() / "notes.txt", "notes"));
  std::error_code error;
  fs::create_symlink(served.root() / "index.json", served.root() / "tovrelle" / "index.json", error);
  ASSERT_FALSE(error);
  ASSERT_TRUE(foundation::fileExists(served.root() / "index.json"));
  for (const char* path : {"/index.json", "/%69ndex.json", "//index.json", "/tovrelle/index.json", "/notes.txt",
                           "/tovrelle/../index.json"})
    EXPECT_EQ(served.get(path), "<status 404>") << path;
  EXPECT_EQ(served.get("/apps.html"), "<p>apps</p>");
  EXPECT_EQ(parseDocument(served.get("/tovrelle/xml/alltag.xml")).root, "tag");
}

// Clients that connect and then send their request slowly, or never finish
// it, hold none of the server: another client is answered while they all
// still wait, however many there are.
TEST(CatalogueServer, ClientsThatNeverFinishTheirRequestHoldUpNoOther) {
  // The 100 slow clients take turns by i % 3: 0 sends a partial request line, 1 sends a partial
  // head, 2 only connects. After both other requests are answered, each one must still be waiting,
  // so none was closed or answered to make room.
  ServedCatalogue served;
  std::vector<std::unique_ptr<RawHttpClient>> slow;
  for (int i = 0; i < 100; ++i) {
    slow.push_back(std::make_unique<RawHttpClient>(served.port()));
    ASSERT_TRUE(slow.back()->connected());
    // Half a request line, half a head, or only a connection.
    if (i % 3 == 0) slow.back()->send("GE");
    if (i % 3 == 1) slow.back()->send("GET /tovrelle/xml/zuixin.xml HTTP/1.1\r\nHost: 127");
  }
  EXPECT_EQ(served.bookTitles("/tovrelle/xml/zuixin.xml"), (Titles{"月下 听琴", "Plain Road", "无日期"}));
  RawHttpClient plain(served.port());
  // An HTTP/1.0 request without a Host header is answered.
  ASSERT_TRUE(plain.send("GET /tovrelle/xml/allzt.xml HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(plain.status(), 200);
  int stillWaiting = 0;
  for (auto& client : slow) stillWaiting += client->isWaiting();
  EXPECT_EQ(stillWaiting, 100) << "the answers came while every slow client still held its connection";
}

// A request that can never be answered is refused as soon as that is known,
// without waiting for the rest of it; a client that sends all of a request
// too long to answer still reads the refusal, not a reset.
TEST(CatalogueServer, RefusesABadRequestAtOnce) {
  // The 9000-byte target is refused before its line ends. The same target padded by another 91000
  // bytes and sent in full must still be read as a 414. manyFields stops growing at its first size
  // above 17000 bytes and must give 431. Several cases never send the blank line, so each status
  // has to come without waiting for the end of the head.
  const std::string longTarget = "/tovrelle/search.php?keyword=" + std::string(9000, 'a');
  std::string manyFields = "GET /tovrelle/xml/zuixin.xml HTTP/1.1\r\n";
  while (manyFields.size() <= 17000) manyFields += "X-Field: value\r\n";
  struct Case {
    std::string sent;
    int status;
  };
  const Case cases[] = {
      {"GET " + longTarget, 414},  // the line has not ended
      {"GET " + longTarget + std::string(91000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {manyFields, 431},
      {"GARBAGE\r\n", 400},
      {"GET /tovrelle/\x01 HTTP/1.1\r\n", 400},
      {"GET tovrelle/xml/zuixin.xml HTTP/1.1\r\n", 400},
      {"GET /tovrelle/xml/zuixin.xml HTTP/2\r\n", 400},
      {"POST /tovrelle/xml/zuixin.xml HTTP/1.1\r\n\r\n", 405},
  };
  ServedCatalogue served;
  // Each case uses a fresh connection, so one refusal cannot affect the next.
  for (const auto& c : cases) {
    RawHttpClient client(served.port());
    ASSERT_TRUE(client.send(c.sent));
    EXPECT_EQ(client.status(), c.status) << c.sent.substr(0, 60);
  }
}

TEST(CatalogueServer, OpensOnlyABuiltCatalogue) {
  testsupport::TempFolder folder;
  std::string error;
  // An empty folder fails with an error naming index.json. A missing folder fails. An index whose
  // basePath starts with ".." is refused as well.
  EXPECT_FALSE(CatalogueServer::open(folder.path(), error));
  EXPECT_NE(error.find("index.json"), std::string::npos) << error;
  EXPECT_FALSE(CatalogueServer::open(folder.path() / "missing", error));
  ASSERT_TRUE(foundation::writeFileAtomically(folder.path() / "index.json", R"({"basePath": "../x", "books": []})"));
  EXPECT_FALSE(CatalogueServer::open(folder.path(), error));
}

TEST(CatalogueServer, APortThatIsTakenIsRefused) {
  catalogue_fixture::ServedCatalogue served;
  std::string error;
  // Both servers open the same root. Port 0 lets the system choose, and the second server must
  // then fail to bind that port but succeed on another chosen port.
  auto first = CatalogueServer::open(served.root(), error);
  ASSERT_TRUE(first) << error;
  auto second = CatalogueServer::open(served.root(), error);
  ASSERT_TRUE(second) << error;
  const auto port = first->bind(0);
  ASSERT_TRUE(port);
  EXPECT_EQ(second->bind(*port), std::nullopt) << "a second catalogue would answer in turn with the first";
  EXPECT_TRUE(second->bind(0)) << "another port is free";
}

TEST(CatalogueServer, ReadsQueryValuesAsTheApplicationSendsThem) {
  struct Case {
    std::string target;
    std::optional<std::string> value;
  };
  // Percent escapes are decoded; "&" and "+" stay literal. Malformed escapes ("100%", "%4", "%zz")
  // are kept as written, and an empty value is an empty string. A missing parameter, a different
  // name, or "tag" after another parameter gives nothing. A lone %C3, an incomplete UTF-8
  // sequence, gives nothing too.
  const Case cases[] = {
      {"/t/tags.php?tag=%E8%A8%80%E6%83%85", "言情"},
      {"/t/tags.php?tag=A&B+C", "A&B+C"},
      {"/t/tags.php?tag=%20%20", "  "},
      {"/t/tags.php?tag=100%", "100%"},
      {"/t/tags.php?tag=%4", "%4"},
      {"/t/tags.php?tag=%zz", "%zz"},
      {"/t/tags.php?tag=", ""},
      {"/t/tags.php", std::nullopt},
      {"/t/tags.php?tags=x", std::nullopt},
      {"/t/tags.php?other=1&tag=x", std::nullopt},
      {"/t/tags.php?tag=%C3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CatalogueServer::queryValue(c.target, "tag"), c.value) << c.target;
}

TEST(StaticFiles, ResolvesOnlyPlainPathsToFilesInside) {
  testsupport::TempFolder folder;
  // The root is canonicalised because the resolved path is compared with paths built from it. Even
  // "/a/./b.xml" and "/a/../a/b.xml" are refused though they name the same file, as are a
  // directory, the root, a backslash and a trailing newline.
  const fs::path root = fs::canonical(folder.path());
  ASSERT_TRUE(foundation::writeFileAtomically(root / "a" / "b.xml", "x"));
  EXPECT_EQ(resolveStaticFile(root, "/a/b.xml"), root / "a" / "b.xml");
  for (const char* path : {"", "a/b.xml", "/a", "/", "/a/./b.xml", "/a/../a/b.xml", "/a\\b.xml", "/a/b.xml\n"})
    EXPECT_FALSE(resolveStaticFile(root, path)) << path;
  EXPECT_EQ(contentTypeFor("x.zip"), "application/zip");
  EXPECT_EQ(contentTypeFor("x.xml"), "text/xml; charset=utf-8");
}
