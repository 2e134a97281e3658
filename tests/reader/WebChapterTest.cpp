#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/ui/web/HtmlDocument.h"
#include "reader/WebChapter.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string bodyOf(const std::string& document) {
  const std::size_t start = document.find("<body>") + 6;
  return document.substr(start, document.rfind("</body>") - start);
}

}  // namespace

TEST(WebChapter, TheTemplateFilledForTheDevice) {
  const struct {
    const char* device;
    int32_t height;
  } cases[] = {{"phone", 390}, {"phone568", 480}, {"tablet", 900}};
  for (const auto& c : cases) {
    testsupport::ScopedDevice device(c.device);
    EXPECT_EQ(webBodyHeight(), c.height) << c.device;
  }
  EXPECT_EQ(chapterDocument("x", 17, 320, 390),
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><style>body{margin:0px;"
            "padding:0px;font-family:FZLanTingHeiS-R-GB;font-size: 17px;-webkit-column-gap: 0px;-webkit-column-width:"
            "320.000000px;height:390px;}p {line-height:27px;color:#333333;font-weight:bold;}</style></head><body>x"
            "</body></html>");
}

TEST(WebChapter, TextIsEscapedThenIndentsOpenAndLineFeedsCloseParagraphs) {
  const struct {
    const char* text;
    const char* body;
  } cases[] = {
      {"　　第一段\n　　第二段\n", "<p>　　第一段</p><p>　　第二段</p>"},
      {"第一章\n　　正文\n", "第一章</p><p>　　正文</p>"},          // a heading before the first indent
      {"一句。　　又一段\n", "一句。<p>　　又一段</p>"},              // an indent inside a line
      {"　　a<b>&amp;</p>c\n", "<p>　　a&lt;b&gt;&amp;amp;&lt;/p&gt;c</p>"},  // markup in the text stays text
      {"　　行\r\n", "<p>　　行\r</p>"},                              // carriage returns stay
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(bodyOf(chapterDocument(c.text, 17, 320, 390)), c.body) << c.text;

  // What the web view makes of it: the chapter's own markup is its text.
  const auto doc = ui::web::parseHtml(chapterDocument("　　<b>粗</b> & <script>x</script>\n", 17, 320, 390));
  ASSERT_EQ(doc.blocks.size(), 1u);
  EXPECT_EQ(doc.blocks[0].text(), "　　<b>粗</b> & <script>x</script>");
}

TEST(WebChapter, ScriptAnswersReadAsNumbers) {
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {{"640", 640}, {"  641px", 641}, {"-3", -3}, {"+7", 7}, {"", 0}, {"abc", 0}, {"99999999999999999999999", std::numeric_limits<int64_t>::max()},
               {"9223372036854775806", 9223372036854775806}, {"-9223372036854775806", -9223372036854775806},
               // Each end and what lies past it read as that end.
               {"9223372036854775807", std::numeric_limits<int64_t>::max()},
               {"9223372036854775808", std::numeric_limits<int64_t>::max()},
               {"-9223372036854775807", -std::numeric_limits<int64_t>::max()},
               {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
               {"-9223372036854775809", std::numeric_limits<int64_t>::min()},
               {"-99999999999999999999999", std::numeric_limits<int64_t>::min()}};
  for (const auto& c : cases) EXPECT_EQ(integerValue(c.text), c.value) << c.text;
  // Only the text given is read: not a character past its end, nor any of no text at all.
  EXPECT_EQ(integerValue(std::string_view("-12345", 3)), -12);
  EXPECT_EQ(integerValue(std::string_view("  7", 2)), 0);
  EXPECT_EQ(integerValue(std::string_view()), 0);
  const auto spaces = std::make_unique<char[]>(2);  // a text with nothing after it
  spaces[0] = spaces[1] = ' ';
  EXPECT_EQ(integerValue({spaces.get(), 2}), 0);
}

TEST(WebChapter, PagesOfADocumentAndOfAScrollOffset) {
  const struct {
    int64_t width;
    double view;
    int32_t pages;
  } counts[] = {{641, 320, 3}, {640, 320, 2}, {320, 320, 1}, {100, 320, 1}, {0, 320, 1}, {-5, 320, 1},
                {640, 0, 1},   {640, -1, 1}, {640, std::nan(""), 1}, {3, 1, 3}};
  for (const auto& c : counts) EXPECT_EQ(pageCount(c.width, c.view), c.pages) << c.width << " in " << c.view;

  const struct {
    double offset;
    int32_t page;
  } offsets[] = {{0, 0}, {159, 0}, {161, 1}, {319.5, 1}, {320, 1}, {1280, 3}, {5000, 3}, {-400, 0},
                 {std::numeric_limits<double>::infinity(), 0}};
  for (const auto& c : offsets) EXPECT_EQ(pageAtOffset(c.offset, 320, 4), c.page) << c.offset;
  EXPECT_EQ(pageAtOffset(640, 0, 4), 0);
  EXPECT_EQ(pageAtOffset(320, 320, 2), 1);
  EXPECT_EQ(pageAtOffset(320, 320, 1), 0);

  EXPECT_EQ(pageInChapter(3, 10), 3);
  EXPECT_EQ(pageInChapter(10, 10), 9);
  EXPECT_EQ(pageInChapter(-1, 10), 9);
  EXPECT_EQ(pageInChapter(5, 0), 0);
}

TEST(WebChapter, TheRatioFindsThePlaceAgainWithoutCreepingOn) {
  const struct {
    int32_t page, pages, newPages, expected;
  } cases[] = {
      {0, 10, 12, 0},    // the first page stays first
      {9, 10, 12, 11},   // the last stays last
      {9, 10, 4, 3},
      {4, 10, 12, 5},    // the page holding the old page's middle
      {1, 10, 10, 1},    // the count unchanged: the same page
      {5, 10, 10, 5},
      {8, 10, 10, 8},
      {2, 3, 1, 0},
      {0, 0, 5, 0},      // no chapter loaded: no place to keep
      {3, 0, 5, 0},
      {0, 10, 25, 0},    // first and last stay so for any count
      {9, 10, 30, 29},
      {0, 10, 1000, 0},
      {500, 1000, 1000, 500},  // the same page in a long chapter too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pageAtRatio(readingRatio(c.page, c.pages), c.newPages), c.expected)
        << c.page << " of " << c.pages << " -> " << c.newPages;
  }
  EXPECT_EQ(pageAtRatio(500, 0), 0);
  // Changed back and forth, the place does not move.
  int32_t page = 7;
  for (int i = 0; i < 10; ++i) page = pageAtRatio(readingRatio(pageAtRatio(readingRatio(page, 20), 24), 24), 20);
  EXPECT_EQ(page, 7);
}
