#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/web/HtmlDocument.h"
#include "platform/ui/web/HtmlTokenizer.h"

using namespace ui::web;

namespace {

// "p:text" or ":text" (anonymous) for each block.
std::vector<std::string> blocksOf(const std::string& html) {
  std::vector<std::string> out;
  for (const Block& block : parseHtml(html).blocks) out.push_back(block.element + ":" + block.text());
  return out;
}

using Blocks = std::vector<std::string>;

}  // namespace

TEST(HtmlDocumentTest, BlocksWithTheRecoveryBrowsersApply) {
  const struct {
    const char* html;
    Blocks blocks;
  } cases[] = {
      {"<p>one</p><p>two</p>", {"p:one", "p:two"}},
      {"<p>one<p>two", {"p:one", "p:two"}},                                // <p> closes the open one
      {"<p>one</p></p><p>two</p>", {"p:one", "p:", "p:two"}},              // a stray </p> is an empty p
      {"</p>", {"p:"}},
      {"title\n</p><p>　　text</p>", {":title", "p:", "p:　　text"}},      // text outside p
      {"<p>a</p>  \n  <p>b</p>", {"p:a", "p:b"}},                          // blank text between blocks
      {"<p>  many   spaces\tand\nlines  </p>", {"p:many spaces and lines"}},
      {"<p>a <b>bold</b> word</p>", {"p:a bold word"}},
      {"<p>　　indent kept　</p>", {"p:　　indent kept　"}},                 // U+3000 is not collapsed
      {"<p></p>", {"p:"}},
      {"", {}},
      {"<html><head><meta charset=utf-8><title>T</title></head><body><p>x</p></body></html>", {"p:x"}},
      {"<!DOCTYPE html><!-- a <p>comment</p> --><p>x</p>", {"p:x"}},
      {"<p>1 < 2 and 3 > 2</p>", {"p:1 < 2 and 3 > 2"}},
      {"<p>cut <b", {"p:cut"}},                                            // a tag the document ends in
      {"<p>a</b>b</p>", {"p:ab"}},                                         // an end tag with nothing open
      {"<P>upper</P>", {"p:upper"}},
      {"<p>a<span/>b</p>", {"p:ab"}},                                      // a self-closed inline keeps what follows
      {"<p>a</p><style>", {"p:a"}},                                        // raw text elements the document ends in
      {"<p>a</p><title>", {"p:a"}},
      {"<p>a</p><style></style><p>b</p>", {"p:a", "p:b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(blocksOf(c.html), c.blocks) << c.html;
}

TEST(HtmlDocumentTest, StyleSheetsAndTitleAreReadNotShown) {
  const HtmlDocument doc = parseHtml(
      "<html><head><title>A &amp; B</title><style>p{color:#333333}</style></head>"
      "<body><style>body{margin:0}</style><p>x</p><script>var s='<p>no</p>';</script></body></html>");
  EXPECT_EQ(doc.title, "A & B");
  EXPECT_EQ(doc.styleSheet, "p{color:#333333}\nbody{margin:0}\n");
  ASSERT_EQ(doc.blocks.size(), 1u);
  EXPECT_EQ(doc.blocks[0].text(), "x");
}

TEST(HtmlDocumentTest, LinksAndInlineElementsGoWithTheirText) {
  const HtmlDocument doc = parseHtml("<p>see <a href=\"http://h/x?a=1&amp;b=2\">this <b>page</b></a> now</p><p>next</p>");
  ASSERT_EQ(doc.blocks.size(), 2u);
  const auto& runs = doc.blocks[0].runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[1].text, "this ");
  EXPECT_EQ(doc.hrefAround(runs[1]), "http://h/x?a=1&b=2");
  EXPECT_EQ(doc.elementsAround(runs[2]), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(doc.hrefAround(runs[2]), "http://h/x?a=1&b=2");
  EXPECT_TRUE(doc.hrefAround(runs[3]).empty());
  EXPECT_TRUE(doc.elementsAround(doc.blocks[1].runs[0]).empty());

  // Document and void elements hold no text: what follows them is not inside them.
  const HtmlDocument plain = parseHtml("<html><body><p>a<br>b<img src=x>c</p></body></html>");
  ASSERT_EQ(plain.blocks.size(), 1u);
  for (const TextRun& run : plain.blocks[0].runs) EXPECT_TRUE(plain.elementsAround(run).empty()) << run.text;
}

TEST(HtmlTokenizerTest, CharacterReferences) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
      {"&amp &lt &gt &quot", "& < > \""},  // legacy names need no semicolon
      {"&apos x", "&apos x"},             // a newer one does
      {"&nbsp;", "\xC2\xA0"},
      {"&#20320;&#x597D;&#X597d", "你好好"},
      {"&#0;&#xD800;&#x110000;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&unknown; & &#; &#x;", "&unknown; & &#; &#x;"},
      {"R&D", "R&D"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeEntities(c.in), c.out) << c.in;
}

TEST(HtmlTokenizerTest, AttributesInEveryQuoting) {
  const auto tokens = tokenizeHtml("<a HREF='x y' data=v title=\"a&gt;b\" checked/>");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].name, "a");
  EXPECT_TRUE(tokens[0].selfClosing);
  EXPECT_EQ(tokens[0].attribute("href"), "x y");
  EXPECT_EQ(tokens[0].attribute("data"), "v");
  EXPECT_EQ(tokens[0].attribute("title"), "a>b");
  EXPECT_EQ(tokens[0].attribute("checked"), "");
}

TEST(HtmlTokenizerTest, BadBytesLineEndsAndNulsBecomeText) {
  const auto tokens = tokenizeHtml(std::string("a\xFF\r\nb\rc\0d", 9));
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].text, "a\xEF\xBF\xBD\nb\nc\xEF\xBF\xBD" "d");
}

namespace {
std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}
}  // namespace

// Inline elements nest no deeper than the cap: one past it closes the deepest
// and lies beside it, in the same parent, so its text keeps the same elements
// around it; the end tags still close what is open.
TEST(HtmlDocumentTest, NestingStopsAtTheDepthCap) {
  const std::size_t cap = HtmlDocument::kMaxDepth;
  const HtmlDocument doc =
      parseHtml("<p>" + repeat("<b>", cap) + "x" + repeat("<i>", 100) + "y" + repeat("</i>", 100) + "z" +
                repeat("</b>", cap) + "w</p>");
  ASSERT_EQ(doc.blocks.size(), 1u);
  EXPECT_EQ(doc.blocks[0].text(), "xyzw");
  const auto& runs = doc.blocks[0].runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(doc.elementsAround(runs[0]), std::vector<std::string>(cap, "b"));
  std::vector<std::string> deepest(cap - 1, "b");
  deepest.push_back("i");
  EXPECT_EQ(doc.elementsAround(runs[1]), deepest);
  // The </i> tags closed the i elements; the b elements they displaced are closed for good.
  EXPECT_EQ(doc.elementsAround(runs[2]), std::vector<std::string>(cap - 1, "b"));
  EXPECT_TRUE(doc.elementsAround(runs[3]).empty());
}

// Past the cap on elements, the tags of paragraphs and inline elements are
// read as if absent: their text runs on in the open block, none of it lost.
TEST(HtmlDocumentTest, ElementsPastTheCapAreReadAsAbsentAndTheirTextStays) {
  const std::size_t cap = HtmlDocument::kMaxElements;
  const HtmlDocument doc = parseHtml(repeat("<p>p</p>", cap) + "<p>q</p><b>r</b><p>s</p>");
  ASSERT_EQ(doc.blocks.size(), cap + 1);
  EXPECT_EQ(doc.blocks[cap - 1].element, "p");
  EXPECT_EQ(doc.blocks[cap].element, "");
  EXPECT_EQ(doc.blocks[cap].text(), "qrs");
  EXPECT_TRUE(doc.inlines.empty());

  // An inline element counts as one too.
  const HtmlDocument inlines = parseHtml("<p>" + repeat("<b>b</b>", cap) + "<i>i</i></p>");
  EXPECT_EQ(inlines.inlines.size(), cap - 1);
  EXPECT_EQ(inlines.blocks[0].text(), repeat("b", cap) + "i");
  EXPECT_TRUE(inlines.elementsAround(inlines.blocks[0].runs.back()).empty());
}
