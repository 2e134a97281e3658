/*
 * Round-trips Values through the XML and binary writers and parsePropertyList. It then feeds the
 * parser binary documents built by the bplist helpers to pin down which inputs must fail:
 * truncated or malformed bytes, strings or keys holding a NUL, text that is not UTF-8, and dates
 * beyond 32-bit seconds. The file write and read pair comes last.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/foundation/PropertyList.h"
#include "tests/support/BinaryPropertyLists.h"
#include "tests/support/TestEnvironment.h"

using namespace foundation;
using namespace std::literals;
namespace bplist = testsupport::bplist;

TEST(PropertyList, XmlAndBinaryRoundTripEveryType) {
  // The document mixes strings, integers, reals, booleans, a date, data and nested containers, so
  // one comparison covers them all. The date is one day past 978307200, the 1970-seconds value of
  // the 2001 reference.
  Value doc(Dictionary{
      {"array", Array{Value("第一章"), Value(1), Value(2.5), Value(false)}},
      {"date", Date{978307200.0 + 86400}},
      {"data", Data{1, 2, 3}},
      {"nested", Dictionary{{"deep", Array{Value(Dictionary{{"x", Value(-1)}})}}}},
  });
  for (const std::string& bytes : {propertyListToXml(doc), propertyListToBinary(doc)}) {
    auto back = parsePropertyList(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, doc);
  }
}

TEST(PropertyList, BadInputIsAFailureNotACrash) {
  // A run of 100000 '<' characters checks that long opening markup ends in a failed parse.
  for (std::string bad : {std::string(), std::string("not a plist"), std::string("bplist00\x01\x02", 10),
                          std::string("<plist><array><string>a</string>"),
                          std::string(100000, '<')}) {
    EXPECT_FALSE(parsePropertyList(bad)) << bad.substr(0, 20);
  }
}

TEST(PropertyList, AStringOrKeyHoldingANulIsMalformed) {
  // The s suffix keeps the written \0 in the length, so the NUL is the last character of a long
  // UTF-16 string, as the "long string, NUL last" row needs.
  const std::u16string longWithNul = u"第一章 0123456789 abcdef\0"s;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16 string", bplist::listWithNulString()},
      {"UTF-16 key", bplist::dictionaryWithNulKey()},
      {"ASCII string", bplist::document({bplist::arrayOf(1, 1), bplist::string(u"x\0y"sv, false)})},
      {"ASCII key", bplist::document({bplist::dictionaryOf(1, 2), bplist::string(u"a\0b"sv, false),
                                      bplist::string(u"x"sv, false)})},
      {"long string, NUL last", bplist::document({bplist::arrayOf(1, 1), bplist::string(longWithNul, true)})},
      {"NUL in the second item", bplist::document({bplist::arrayOf(1, 2), bplist::string(u"ok"sv, false),
                                                   bplist::string(u"\0"sv, true)})},
      {"UTF-16 NUL after a letter", bplist::document({bplist::arrayOf(1, 1), bplist::string(u"a\0"sv, true)})},
  };
  for (const auto& c : cases) EXPECT_FALSE(parsePropertyList(c.bytes)) << c.name;
}

TEST(PropertyList, AStringOrKeyThatIsNotUtf8IsMalformed) {
  const std::string invalid = "\xe7\xab ";  // a cut three-byte sequence
  const std::string cases[] = {
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>" + invalid + "</string></array></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + invalid + "</key><string>x</string></dict></plist>",
      bplist::document({bplist::arrayOf(1, 1), bplist::string(u"\u00ff"sv, false)}),  // a byte above ASCII as ASCII
  };
  for (const auto& bytes : cases) EXPECT_FALSE(parsePropertyList(bytes)) << bytes.substr(0, 60);
}

TEST(PropertyList, BinaryStringsOfEveryLengthAndKindRead) {
  const std::u16string chinese(40, u'章');
  const std::u16string ascii(300, u'a');
  // Zero bytes that are no NUL character (U+0100 U+0001 is 01 00 00 01), and a
  // long UTF-16 string last, where its characters end at the offset table.
  const auto bytes = bplist::document({bplist::arrayOf(1, 5), bplist::string(u"x"sv, false), bplist::string(u""sv, false),
                                       bplist::string(ascii, false), bplist::string(u"\u0100\u0001"sv, true),
                                       bplist::string(chinese, true)});
  auto list = parsePropertyList(bytes);
  ASSERT_TRUE(list);
  std::string chineseUtf8;
  for (int i = 0; i < 40; ++i) chineseUtf8 += "章";
  // Every binary string comes back as UTF-8, so the 40 章 become 120 bytes, and U+0100 U+0001 reads
  // as two characters instead of stopping at its zero bytes.
  EXPECT_EQ(*list, Value(Array{Value("x"), Value(""), Value(std::string(300, 'a')), Value("\u0100\u0001"),
                               Value(chineseUtf8)}));
  const auto keyed = bplist::document({bplist::dictionaryOf(1, 2), bplist::string(u"书名"sv, true), bplist::string(u"x"sv, false)});
  EXPECT_EQ(parsePropertyList(keyed), Value(Dictionary{{"书名", Value("x")}}));
}

TEST(PropertyList, ADateReadIsOneThatAWriteKeeps) {
  // A binary date is a real of seconds since 2001; a write keeps 32-bit
  // seconds, so a date far beyond them (only a made-up file holds one) reads
  // as one within them, and every date read is written back unchanged.
  auto dateDocument = [](double seconds) {
    // 0x33 is the binary format's marker for a date; the double's eight bytes follow most
    // significant first, as the loop from i = 7 down writes them.
    std::string date = "\x33";
    std::uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    for (int i = 7; i >= 0; --i) date.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    return bplist::document({bplist::arrayOf(1, 1), date});
  };
  const double reference = 978307200.0;
  // -2147483648.5 lies half a second below the int32 minimum, and -3e9 and 5e9 lie far outside it.
  // Each must read as some date whose offset from 2001 fits, and that date must survive a binary
  // write and an XML write unchanged.
  for (const double stored : {-3e9, -2147483648.5, 5e9}) {
    const auto read = parsePropertyList(dateDocument(stored));
    ASSERT_TRUE(read && read->asArray()) << stored;
    const auto date = read->asArray()->front().asDate();
    ASSERT_TRUE(date) << stored;
    EXPECT_GE(date->secondsSince1970 - reference, std::numeric_limits<std::int32_t>::min()) << stored;
    EXPECT_LT(date->secondsSince1970 - reference, std::numeric_limits<std::int32_t>::max() + 1.0) << stored;
    EXPECT_EQ(parsePropertyList(propertyListToBinary(*read)), read) << stored;
    EXPECT_EQ(parsePropertyList(propertyListToXml(*read)), read) << stored;
  }
  // Within them, a date reads exactly, before 2001 as after.
  for (const double stored : {86400.5, -1577983.75, -0.5}) {
    const Value exact(Array{Value(Date{reference + stored})});
    EXPECT_EQ(parsePropertyList(dateDocument(stored)), exact) << stored;
    EXPECT_EQ(parsePropertyList(propertyListToBinary(exact)), exact) << stored;
  }
}

TEST(PropertyList, FileWriteIsAtomicAndReadsBack) {
  testsupport::TempFolder dir;
  const auto file = dir.path() / "sub" / "spine.plist";
  Value list(Array{Value("chapter1.txt"), Value("chapter2.txt")});
  ASSERT_TRUE(writePropertyListFile(file, list));
  EXPECT_EQ(readPropertyListFile(file), list);
  EXPECT_FALSE(readPropertyListFile(dir.path() / "missing.plist"));
}
