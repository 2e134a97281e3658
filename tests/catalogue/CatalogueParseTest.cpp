/*
 * Checks the catalogue document parsers: BookListParser, TopicsParser, TagsParser and the
 * CatalogueXmlParser under them. Book list items are found at any depth below the root, and their
 * encrypted attributes are decrypted one field at a time, so a failed field is left empty while
 * the rest of the item stays whole. Topics are plain text, and tag attributes are decrypted like
 * book fields. Descriptions are cut at a device limit counted in UTF-16 code units. Incomplete,
 * malformed or wrong-root documents, entity declarations, and documents too deep or with too many
 * items give no list. An external document type is never fetched, and a document fed one byte at a
 * time parses the same as a whole one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "catalogue/CatalogueDocumentParser.h"
#include "tests/catalogue/CatalogueFixtures.h"
#include "tests/support/TestEnvironment.h"

using namespace cataloguetest;

namespace {

class CatalogueParseTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
};

TEST_F(CatalogueParseTest, BookListItemsAtAnyDepthBecomeDecryptedBooksInDocumentOrder) {
  BookFields outer{"7", "金庸", "http://img/7.jpg", "http://f/7.zip", "武侠 & 江湖", "天龙八部"};
  BookFields inner{"8", "古龙", "http://img/8.jpg", "http://f/8.zip", "短", "多情剑客无情剑"};
  BookFields deep{"9", "a", "b", "c", "d", "e"};
  // Items nested inside items or under other elements are found, while "items" and "Item" are not:
  // the match is exact and case sensitive.
  std::string doc = bookList(bookItem(outer, bookItem(inner)) + "<group><x>" + bookItem(deep) + "</x></group>" +
                             "<items id=\"no\"/><Item id=\"no\"/>");

  // Order is document order: the outer item, the item inside it, then the deep one.
  auto books = BookListParser::parse(doc);

  ASSERT_TRUE(books);
  ASSERT_EQ(books->size(), 3u);
  const CityBook& first = *(*books)[0];
  EXPECT_EQ(first.bid(), "7");
  EXPECT_EQ(first.author(), "金庸");
  EXPECT_EQ(first.image(), "http://img/7.jpg");
  EXPECT_EQ(first.url(), "http://f/7.zip");
  EXPECT_EQ(first.desc(), "武侠 & 江湖");
  EXPECT_EQ(first.name(), "天龙八部");
  EXPECT_EQ((*books)[1]->name(), "多情剑客无情剑");
  EXPECT_EQ((*books)[2]->bid(), "9");
  EXPECT_EQ((*books)[2]->name(), "e");
}

TEST_F(CatalogueParseTest, AnAttributeThatDoesNotDecryptLeavesOnlyItsFieldEmpty) {
  const std::string key = foundation::Config::string("catalogueKey", "");
  // Encrypts under a different key, so the result is valid Base64 of whole blocks that still fails
  // to decrypt.
  auto otherKey = [](const std::string& text) {
    auto cipher = AES256EncryptWithKey(text, "Q0Vr6cZ4Lf2mXy8pB1nT7hJ3sD9wK5aE");
    return Base64Codec::encodeBase64(*cipher);
  };
  struct Case {
    const char* what;
    std::string nameAttribute;  // the whole attribute, or nothing
  } cases[] = {
      {"missing", ""},
      {"empty", "name=\"\""},
      {"not Base64", "name=\"!!!!\""},
      {"not whole blocks", "name=\"" + Base64Codec::encodeBase64(std::string("12345")) + "\""},
      {"another key", "name=\"" + otherKey("天龙八部") + "\""},
      {"not UTF-8", "name=\"" + encrypted("\xff\xfe\xc3") + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The id is plain and the author is encrypted. Both must survive whatever happens to the name.
    std::string doc = "<book><item id=\"3\" author=\"" + encrypted("金庸") + "\" " + c.nameAttribute + "/></book>";

    auto books = BookListParser::parse(doc);

    ASSERT_TRUE(books);
    ASSERT_EQ(books->size(), 1u);
    EXPECT_EQ((*books)[0]->name(), "");
    EXPECT_EQ((*books)[0]->author(), "金庸");
    EXPECT_EQ((*books)[0]->bid(), "3");
  }
}

TEST_F(CatalogueParseTest, TopicsArePlainAndTagsAreDecrypted) {
  // Topic names are not decrypted, only unescaped (&amp; becomes &), and ids are kept verbatim,
  // slash included.
  auto topics = TopicsParser::parse(
      "<zt><item id=\"12\" name=\"武侠 &amp; 仙侠\"/><item id=\"a/b\" name=\"\xe7\xa7\x91\xe5\xb9\xbb\"/></zt>");
  ASSERT_TRUE(topics);
  ASSERT_EQ(topics->size(), 2u);
  EXPECT_EQ((*topics)[0]->zid(), "12");
  EXPECT_EQ((*topics)[0]->name(), "武侠 & 仙侠");
  EXPECT_EQ((*topics)[1]->zid(), "a/b");
  EXPECT_EQ((*topics)[1]->name(), "科幻");

  // The second tag has a plain name, which fails to decrypt, and no url, so both of its fields
  // come out empty.
  auto tags = TagsParser::parse("<tag>" + tagItem("言情", "http://t/1") + "<item name=\"bad\"/></tag>");
  ASSERT_TRUE(tags);
  ASSERT_EQ(tags->size(), 2u);
  EXPECT_EQ((*tags)[0]->name(), "言情");
  EXPECT_EQ((*tags)[0]->url(), "http://t/1");
  EXPECT_EQ((*tags)[1]->name(), "");
  EXPECT_EQ((*tags)[1]->url(), "");
}

TEST_F(CatalogueParseTest, DescriptionIsCutAtTheDeviceLimitWithoutSplittingASurrogatePair) {
  // A four-byte UTF-8 character counts as two units toward the limit.
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 code units
  struct Case {
    const char* device;
    std::string description;
    std::string expected;
  } cases[] = {
      {"phone", std::string(360, 'a'), std::string(360, 'a')},
      {"phone", std::string(361, 'a'), std::string(360, 'a') + "..."},
      {"phone", std::string(358, 'a') + emoji, std::string(358, 'a') + emoji},
      {"phone", std::string(359, 'a') + emoji, std::string(359, 'a') + "..."},
      {"phone568", std::string(361, 'a'), std::string(360, 'a') + "..."},
      {"tablet", std::string(361, 'a'), std::string(361, 'a')},
      {"tablet", std::string(800, 'a'), std::string(800, 'a')},
      {"tablet", std::string(801, 'a'), std::string(800, 'a') + "..."},
      {"tablet", std::string(799, 'a') + emoji, std::string(799, 'a') + "..."},
      {"tablet", std::string(798, 'a') + emoji + "b", std::string(798, 'a') + emoji + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.description.size()));
    // Sets the current device for this iteration only.
    testsupport::ScopedDevice device(c.device);
    BookFields fields;
    fields.des = c.description;

    auto books = BookListParser::parse(bookList(bookItem(fields)));

    ASSERT_TRUE(books);
    ASSERT_EQ(books->size(), 1u);
    EXPECT_EQ((*books)[0]->desc(), c.expected);
  }
}

TEST_F(CatalogueParseTest, DocumentsThatAreNotWholeOrNotOfTheirKindGiveNoList) {
  const std::string item = bookItem(BookFields{});
  struct Case {
    const char* what;
    std::string document;
  } cases[] = {
      {"empty", ""},
      {"cut off after items", "<book>" + item + item},
      {"mismatched end", "<book>" + item + "</zt>"},
      {"junk after the root", bookList(item) + "<book/>"},
      {"another root", "<zt>" + item + "</zt>"},
      {"root only nested", "<list><book>" + item + "</book></list>"},
      {"undefined entity", "<book>" + item + "&nope;</book>"},
      {"binary", std::string("\x00\x01\xff<book>", 9)},
      {"html error page", "<html><body>404</body></html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(BookListParser::parse(c.document));
  }
}

// Any entity declaration refuses the whole document. A bomb whose items would otherwise be fine is
// refused too.
TEST_F(CatalogueParseTest, EntityDeclarationsAreRefusedSoNoBombOrExternalFileIsExpanded) {
  // Each level repeats the one below ten times: a is 10 characters, e 100000, and the ten &e; in
  // the id would expand to 1000000.
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE book [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
      "<book><item id=\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"/></book>";
  const std::string externalFile =
      "<?xml version=\"1.0\"?><!DOCTYPE book [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
      "<book><item id=\"&secret;\"/></book>";
  const std::string parameterEntity =
      "<?xml version=\"1.0\"?><!DOCTYPE book [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]>"
      "<book><item id=\"1\"/></book>";
  for (const std::string& doc : {bomb, externalFile, parameterEntity}) {
    // The callback fails the test if reached, so the refusal must come before any item is
    // reported.
    CatalogueXmlParser parser("book", [](const ItemAttributes&) { ADD_FAILURE() << "an item was reported"; });
    parser.feed(doc);
    EXPECT_FALSE(parser.finish());
    EXPECT_FALSE(BookListParser::parse(doc));
  }
}

TEST_F(CatalogueParseTest, AnExternalDocumentTypeIsNeverFetched) {
  CatalogueTestServer server;
  // Served on a real server, so any fetch of the type would appear in targets().
  server.serve("/evil.dtd", "<!ENTITY x \"boom\">");
  std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE book SYSTEM \"" + server.root() +
                    "evil.dtd\"><book><item id=\"1\"/></book>";

  auto books = BookListParser::parse(doc);

  // The document parses with its one item, and the server receives no request at all.
  ASSERT_TRUE(books);
  EXPECT_EQ(books->size(), 1u);
  EXPECT_TRUE(server.targets().empty());
}

TEST_F(CatalogueParseTest, DocumentsNestedTooDeeplyOrWithTooManyItemsAreRefused) {
  // An item `depth` elements deep, the root counted.
  const auto nested = [](int depth) {
    // The root counts as level 1 and the item as level `depth`, so depth minus 2 <g> elements lie
    // between them. For example, depth 4 gives book, g, g, item.
    std::string open, close;
    for (int level = 2; level < depth; ++level) open += "<g>", close += "</g>";
    return "<book>" + open + "<item id=\"1\"/>" + close + "</book>";
  };
  const auto items = [](std::size_t count) {
    std::string list = "<book>";
    // Items without attributes still count as books.
    for (std::size_t i = 0; i < count; ++i) list += "<item/>";
    return list + "</book>";
  };
  struct Case {
    const char* what;
    std::string document;
    std::optional<std::size_t> books;  // nothing: refused
  } cases[] = {
      {"an item at the deepest level", nested(CatalogueXmlParser::kMaxDepth), 1},
      {"one level deeper", nested(CatalogueXmlParser::kMaxDepth + 1), std::nullopt},
      {"a hundred thousand levels", nested(100000), std::nullopt},
      {"the most items", items(CatalogueXmlParser::kMaxItems), CatalogueXmlParser::kMaxItems},
      {"one item more", items(CatalogueXmlParser::kMaxItems + 1), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto books = BookListParser::parse(c.document);
    // Whether a list came back is checked first, so a case that was wrongly refused or wrongly
    // accepted stops there.
    ASSERT_EQ(books.has_value(), c.books.has_value());
    if (books) {
      EXPECT_EQ(books->size(), *c.books);
    }
  }
}

TEST_F(CatalogueParseTest, AValueThatFailsToDecryptLeavesTheNextWhole) {
  // One cipher context serves the whole document: a failure must not carry over.
  const std::string bad = Base64Codec::encodeBase64(*AES256EncryptWithKey("x", "Q0Vr6cZ4Lf2mXy8pB1nT7hJ3sD9wK5aE"));
  const std::string doc = "<book><item id=\"1\" name=\"" + bad + "\"/><item id=\"2\" name=\"" + encrypted("第二本") +
                          "\"/><item id=\"3\" name=\"" + Base64Codec::encodeBase64(std::string("12345")) +
                          "\"/><item id=\"4\" name=\"" + encrypted("第四本") + "\"/></book>";
  const auto books = BookListParser::parse(doc);
  ASSERT_TRUE(books);
  ASSERT_EQ(books->size(), 4u);
  EXPECT_EQ((*books)[0]->name(), "");
  EXPECT_EQ((*books)[1]->name(), "第二本");
  EXPECT_EQ((*books)[2]->name(), "");
  EXPECT_EQ((*books)[3]->name(), "第四本");
}

TEST_F(CatalogueParseTest, ADocumentFedByteByByteGivesTheSameList) {
  BookFields a{"1", "甲", "i", "u", "d", "第一本"};
  BookFields b{"2", "乙", "i", "u", "d", "第二本"};
  std::string doc = bookList(bookItem(a) + bookItem(b));
  BookListParser parser;
  // Each one-byte chunk splits multi-byte characters and Base64 values across feeds; every feed
  // must succeed.
  for (char c : doc) ASSERT_TRUE(parser.feed(std::string_view(&c, 1)));

  auto books = parser.finish();

  ASSERT_TRUE(books);
  ASSERT_EQ(books->size(), 2u);
  EXPECT_EQ((*books)[0]->name(), "第一本");
  EXPECT_EQ((*books)[1]->name(), "第二本");
}

}  // namespace
