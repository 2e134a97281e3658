#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

using namespace foundation;

TEST(PropertyList, XmlAndBinaryRoundTripEveryType) {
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
  for (std::string bad : {std::string(), std::string("not a plist"), std::string("bplist00\x01\x02", 10),
                          std::string("<plist><array><string>a</string>"),
                          std::string(100000, '<')}) {
    EXPECT_FALSE(parsePropertyList(bad)) << bad.substr(0, 20);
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
