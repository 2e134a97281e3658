/*
 * Checks that catalogue addresses are built from the base URL, that a published online parameter
 * replaces the base from the next call on, and that topic ids and query values are
 * percent-escaped.
 */
#include <gtest/gtest.h>

#include "catalogue/CatalogueAddress.h"
#include "tests/catalogue/CatalogueTestServer.h"
#include "tests/support/TestEnvironment.h"

using namespace catalogue;

namespace {

class CatalogueAddressTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
  // Default base that the test world sets up.
  const std::string base = "http://127.0.0.1:8765/tovrelle/";
};

TEST_F(CatalogueAddressTest, DocumentsLieUnderTheDefaultBaseURL) {
  EXPECT_EQ(baseURL(), base);
  EXPECT_EQ(newestBooksAddress(), base + "xml/zuixin.xml");
  EXPECT_EQ(allTopicsAddress(), base + "xml/allzt.xml");
  EXPECT_EQ(allTagsAddress(), base + "xml/alltag.xml");
  EXPECT_EQ(hotKeywordsAddress(), base + "xml/hotkeywords.xml");
  EXPECT_EQ(topicBooksAddress("12"), base + "xml/zt12.xml");
  EXPECT_EQ(tagBooksAddress("言情"), base + "tags.php?tag=%E8%A8%80%E6%83%85");
  EXPECT_EQ(searchAddress("abc"), base + "search.php?keyword=abc");
}

TEST_F(CatalogueAddressTest, TheOnlineParameterIsUsedUnchangedFromTheNextAddressOn) {
  EXPECT_EQ(newestBooksAddress(), base + "xml/zuixin.xml");

  // The value is joined as is, with no slash added, so "books" runs straight into "xml/".
  cataloguetest::publishOnlineParameters({{kBaseURLParameter, "http://mirror.example/books"}});
  EXPECT_EQ(newestBooksAddress(), "http://mirror.example/booksxml/zuixin.xml");
  EXPECT_EQ(searchAddress("a"), "http://mirror.example/bookssearch.php?keyword=a");

  cataloguetest::publishOnlineParameters({{kBaseURLParameter, "http://other.example/c/"}});
  EXPECT_EQ(allTagsAddress(), "http://other.example/c/xml/alltag.xml");
}

// Letters, digits and "-._~" stay; every other byte, even '/', '%' and non-ASCII bytes, becomes
// "%" and two uppercase hex digits, e.g. "\xff" to "%FF".
TEST_F(CatalogueAddressTest, QueryValuesAndTopicIdsAreEscapedSoTheyCannotChangeTheAddress) {
  struct Case {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"abc", "abc"},
      {"言情", "%E8%A8%80%E6%83%85"},
      {"a b", "a%20b"},
      {"  ", "%20%20"},
      {"tom&jerry", "tom%26jerry"},
      {"C++", "C%2B%2B"},
      {"a=b?c/d#e%", "a%3Db%3Fc%2Fd%23e%25"},
      {"Az09-._~", "Az09-._~"},
      {"\xff", "%FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tagBooksAddress(c.text), base + "tags.php?tag=" + c.escaped);
    EXPECT_EQ(searchAddress(c.text), base + "search.php?keyword=" + c.escaped);
    EXPECT_EQ(topicBooksAddress(c.text), base + "xml/zt" + c.escaped + ".xml");
  }
  // Escaped slashes keep a topic id from climbing out of "xml/".
  EXPECT_EQ(topicBooksAddress("../../admin"), base + "xml/zt..%2F..%2Fadmin.xml");
}

}  // namespace
