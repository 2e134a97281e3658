/*
 * Checks the hot-keyword cache against a local test server. cacheAllKeywords fetches kKeywordsPath
 * from the default catalogue and keeps the answer as a file at hotKeywordsPath, and
 * loadHotKeywords reads that file back as strings. The tests pin the count, length and size
 * bounds, show that a rejected answer leaves the earlier cached copy untouched, and show that only
 * http and https addresses are fetched, even after a redirect.
 */
#include <gtest/gtest.h>

#include "catalogue/CatalogueAddress.h"
#include "catalogue/CatalogueFetch.h"
#include "catalogue/HotKeywords.h"
#include "components/UsageAnalytics.h"
#include "platform/foundation/PropertyList.h"
#include "tests/catalogue/CatalogueTestServer.h"
#include "tests/support/BinaryPropertyLists.h"
#include "tests/support/TestEnvironment.h"

using namespace cataloguetest;

namespace {

const char* kKeywordsPath = "/tovrelle/xml/hotkeywords.xml";

// Builds an XML property list holding one array of strings, the form cacheAllKeywords accepts. The
// vector is taken by value so each string can be moved into the array.
std::string keywordDocument(std::vector<std::string> keywords) {
  foundation::Array array;
  for (auto& k : keywords) array.emplace_back(std::move(k));
  return foundation::propertyListToXml(foundation::Value(std::move(array)));
}

class HotKeywordsTest : public ::testing::Test {
 protected:
  HotKeywordsTest() { server.becomeDefaultCatalogue(); }
  // Declared before the server, so it is built first and torn down last. Its home() is where the
  // cache file lands.
  testsupport::TestWorld world;
  CatalogueTestServer server;
};

TEST_F(HotKeywordsTest, AListOfStringsIsKeptByteForByte) {
  // Nothing has been fetched yet, so there is nothing to load.
  EXPECT_FALSE(catalogue::loadHotKeywords());
  const std::string document = keywordDocument({"斗破苍穹", "a b", "&"});
  server.serve(kKeywordsPath, document);

  EXPECT_TRUE(catalogue::cacheAllKeywords());

  EXPECT_EQ(catalogue::hotKeywordsPath(), world.home() / "Library/Caches/hotkeywords.plist");
  // The cached file is the served bytes unchanged, not a re-encoded list.
  EXPECT_EQ(foundation::readFile(catalogue::hotKeywordsPath()), document);
  EXPECT_EQ(catalogue::loadHotKeywords(), (std::vector<std::string>{"斗破苍穹", "a b", "&"}));
}

TEST_F(HotKeywordsTest, AListAtItsBoundsIsKept) {
  // Meets the count bound and the length bound at once.
  const std::vector<std::string> keywords(catalogue::kMostHotKeywords, std::string(catalogue::kLongestHotKeyword, 'a'));
  // Guards the premise that this full list still fits the size bound, so the test measures the
  // count and length limits and not the size one.
  ASSERT_LE(keywordDocument(keywords).size(), catalogue::kLargestKeywordDocument);
  server.serve(kKeywordsPath, keywordDocument(keywords));
  EXPECT_TRUE(catalogue::cacheAllKeywords());
  EXPECT_EQ(catalogue::loadHotKeywords(), keywords);

  // A kept copy grown past the bound (written by something else) is not read.
  ASSERT_TRUE(foundation::writeFileAtomically(catalogue::hotKeywordsPath(),
                                              keywordDocument({"新"}) + std::string(catalogue::kLargestKeywordDocument, ' ')));
  // The size bound is applied when reading the file, not only when fetching.
  EXPECT_FALSE(catalogue::loadHotKeywords());
}

TEST_F(HotKeywordsTest, AnswersThatAreNotAListOfStringsKeepTheEarlierKeywords) {
  const std::string earlier = keywordDocument({"旧"});
  server.serve(kKeywordsPath, earlier);
  ASSERT_TRUE(catalogue::cacheAllKeywords());
  // Each case breaks one rule: a bad status, a body that is not a full property list, the wrong
  // value types, an embedded NUL, or one past a bound.
  struct Case {
    const char* what;
    int status;
    std::string body;
  } cases[] = {
      {"error page with a good list", 500, keywordDocument({"新"})},
      {"not found", 404, "<html>not found</html>"},
      {"empty", 200, ""},
      {"not a property list", 200, "<html>maintenance</html>"},
      {"cut off", 200, keywordDocument({"新"}).substr(0, 60)},
      {"a dictionary", 200, foundation::propertyListToXml(foundation::Value(foundation::Dictionary{{"a", "b"}}))},
      {"an array with a number", 200, foundation::propertyListToXml(foundation::Value(foundation::Array{"a", 3}))},
      {"a keyword holding a NUL", 200, testsupport::bplist::listWithNulString()},
      {"a key holding a NUL", 200, testsupport::bplist::dictionaryWithNulKey()},
      {"too many keywords", 200, keywordDocument(std::vector<std::string>(catalogue::kMostHotKeywords + 1, "新"))},
      {"a keyword too long", 200, keywordDocument({std::string(catalogue::kLongestHotKeyword + 1, 'a')})},
      {"a list padded past the size bound", 200,
       keywordDocument({"新"}) + std::string(catalogue::kLargestKeywordDocument, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.serve(kKeywordsPath, c.body, c.status);

    EXPECT_FALSE(catalogue::cacheAllKeywords());

    // None of these answers overwrites the keywords kept before.
    EXPECT_EQ(foundation::readFile(catalogue::hotKeywordsPath()), earlier);
  }
}

TEST_F(HotKeywordsTest, OnlyHttpAddressesAreFetchedEvenAfterARedirect) {
  EXPECT_TRUE(catalogue::isFetchableAddress("http://a/"));
  EXPECT_TRUE(catalogue::isFetchableAddress("HTTPS://a/"));
  EXPECT_FALSE(catalogue::isFetchableAddress("file:///etc/passwd"));
  EXPECT_FALSE(catalogue::isFetchableAddress("ftp://a/"));
  EXPECT_FALSE(catalogue::isFetchableAddress(""));

  testsupport::TempFolder folder;
  foundation::writeFileAtomically(folder.path() / "xml/hotkeywords.xml", keywordDocument({"local"}));
  // Points the catalogue base at a local folder that holds a valid list, so the refusal comes from
  // the scheme alone.
  publishOnlineParameters({{catalogue::kBaseURLParameter, "file://" + folder.path().string() + "/"}});
  EXPECT_FALSE(catalogue::cacheAllKeywords());
  EXPECT_FALSE(catalogue::fetchBody("file://" + (folder.path() / "xml/hotkeywords.xml").string()));

  // A redirect into a file address is refused, while a redirect to another http path on the server
  // is followed.
  server.serveRedirect("/moved", "file://" + (folder.path() / "xml/hotkeywords.xml").string());
  EXPECT_FALSE(catalogue::fetchBody(server.root() + "moved"));
  server.serve("/there", "here");
  server.serveRedirect("/elsewhere", server.root() + "there");
  EXPECT_EQ(catalogue::fetchBody(server.root() + "elsewhere"), "here");
}

}  // namespace
