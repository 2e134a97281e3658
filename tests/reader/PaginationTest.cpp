/*
 * Tests how JJChapter cuts a chapter file's text into pages for a text size, a page rectangle and
 * a device. paginate writes the bytes to a temporary file and calls loadPage(0, ...), which lays
 * the whole chapter out once; later requests reuse that first layout. expectPagesCoverText checks
 * what every layout must keep: pages follow each other with only one line feed skipped before
 * each, stay within the device's unit limit (500 on phones, 2000 on tablets), and their lines fit
 * the rectangle. Other tests cover index markers, line endings, unreadable or oversized files,
 * tiny rectangles, and agreement with laying each page out alone while shaping the text about
 * once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextFramesetter.h"
#include "reader/JJChapter.h"
#include "tests/graphics/PixelTesting.h"
#include "tests/graphics/TextTesting.h"
#include "tests/support/TestEnvironment.h"

using graphics::Color;
using graphics::Rect;
using graphics::Size;

namespace {

// Four UTF-8 bytes that become a surrogate pair in UTF-16, so a cut at the wrong unit would split
// it.
const std::string kLongCharacter = "\xF0\xA0\x80\x80";  // 𠀀: two code units

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class PaginationTest : public ::testing::Test {
 protected:
  std::string writeChapter(const std::string& name, const std::string& bytes) {
    const auto path = folder.path() / name;
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
    // value; a failed write is reported and the path is still returned.
    EXPECT_TRUE(foundation::writeFileAtomically(path, bytes));
    return path.string();
  }

  // The pages of `bytes` laid out on a view of `viewSize` at `textSize`.
  JJChapter paginate(const std::string& bytes, Size viewSize, double textSize = 17) {
    JJChapter chapter(writeChapter("chapter.txt", bytes));
    // Loading page 0 fixes the layout's attributes and rectangle for the chapter until its pages
    // are released.
    chapter.loadPage(0, TextAttributes::forPage(textSize, Color::black()), JJPage::rectForViewSize(viewSize));
    return chapter;
  }

  // Lines that fill a phone page at 17 points: characters per line and lines per page.
  static std::size_t phoneCharactersPerPage() {
    // The line height comes from the page font, so the page count follows the font's metrics
    // rather than a fixed number.
    const double lineHeight = graphics::Font::named(TextAttributes::kPageFontName, 17).lineHeight();
    // Assumes each ideograph is as wide as the point size: 300 / 17 gives 17 characters a line.
    const auto perLine = static_cast<std::size_t>(300 / 17);
    // n lines take n × lineHeight + (n − 1) × 8 points, so adding one 8-point gap to both sides
    // gives a whole-number count; with a line height of 20, 408 / 28 is 14 lines and the page
    // holds 238 characters.
    const auto lines = static_cast<std::size_t>((400 + 8) / (lineHeight + 8));
    return perLine * lines;
  }

  testsupport::TempFolder folder;
};

// Pages, with the one line feed skipped before a page, follow each other
// without gap or overlap and cover the whole text; each shows the text of its
// range, holds at most the limit, and its lines fit its rectangle.
void expectPagesCoverText(JJChapter& chapter, std::size_t limit) {
  // A chapter has no contents before its first page load, so this helper needs a laid-out chapter.
  ASSERT_TRUE(chapter.contents());
  // Page ranges count UTF-16 code units, so the text is compared in those units, not in bytes.
  const std::u16string units = foundation::text::toUtf16(*chapter.contents());
  // After a full layout the estimate must equal the real number of pages.
  ASSERT_EQ(chapter.estimatedPages(), chapter.pages().size());
  std::size_t position = 0, total = 0;
  for (const auto& page : chapter.pages()) {
    // Only one line feed before a page is skipped and belongs to no range; a second one stays on
    // the page.
    if (position < units.size() && units[position] == u'\n') ++position;
    const TextRange range = page.textRange();
    ASSERT_EQ(static_cast<std::size_t>(range.location), position);
    EXPECT_LE(static_cast<std::size_t>(range.length), limit);
    const auto frame = chapter.textFrame(page);
    // What the frame shows must be exactly the chapter's units starting at the page's location.
    EXPECT_EQ(foundation::text::toUtf16(frame->text()), units.substr(range.location, frame->visibleLength()));
    for (const auto& line : frame->lines()) {
      // The 1e-9 allows for floating-point rounding in line positions.
      EXPECT_LE(line.top + line.height, chapter.pageFrame().height() + 1e-9);
      // A space at a page's end is measured, where at a line's end within a text it hangs.
      if (frame->text()[line.start + line.length - 1] != ' ') {
        EXPECT_LE(line.width, chapter.pageFrame().width() + 1e-9);
      }
    }
    // position also counts the skipped line feeds, so it ends at the text's length, while total
    // counts only units on pages.
    position += range.length;
    total += range.length;
  }
  EXPECT_EQ(position, units.size());
  EXPECT_EQ(chapter.totalCharacters(), total);
}

}  // namespace

TEST_F(PaginationTest, PagesCoverALongChapterOnPhonesAndTablets) {
  const std::string text = testsupport::longChineseText(200);
  struct Case {
    const char* device;
    double textSize;
    std::size_t limit;
  };
  // Large sizes, up to 38 points, still give more than ten pages from 200 paragraphs, so every
  // case crosses many page breaks.
  for (const Case c : {Case{"phone", 17, 500}, Case{"phone568", 29, 500}, Case{"phone", 38, 500},
                       Case{"tablet", 21, 2000}, Case{"tablet", 38, 2000}}) {
    SCOPED_TRACE(testing::Message() << c.device << " " << c.textSize);
    testsupport::ScopedDevice device(c.device);
    const auto info = foundation::Device::current();
    JJChapter chapter = paginate(text, {info.screenWidth, info.screenHeight}, c.textSize);
    EXPECT_GT(chapter.estimatedPages(), 10u);
    expectPagesCoverText(chapter, c.limit);
  }
}

TEST_F(PaginationTest, LinesAndParagraphsAreSpacedWiderOnTablets) {
  struct Case {
    const char* device;
    double betweenLines, betweenParagraphs;
  };
  for (const Case c : {Case{"phone", 8, 10}, Case{"phone568", 8, 10}, Case{"tablet", 12, 20}}) {
    SCOPED_TRACE(c.device);
    testsupport::ScopedDevice device(c.device);
    const auto info = foundation::Device::current();
    // A paragraph of several lines, then a paragraph of one.
    JJChapter chapter = paginate(repeat("永", 80) + "\n" + "永", {info.screenWidth, info.screenHeight});
    ASSERT_FALSE(chapter.pages().empty());
    const auto frame = chapter.textFrame(chapter.pages()[0]);
    ASSERT_TRUE(frame);
    const auto& lines = frame->lines();
    ASSERT_GE(lines.size(), 3u);
    // The gap runs from the previous line's bottom to this line's top.
    auto gapBefore = [&](std::size_t i) { return lines[i].top - (lines[i - 1].top + lines[i - 1].height); };
    EXPECT_DOUBLE_EQ(gapBefore(1), c.betweenLines);
    EXPECT_DOUBLE_EQ(gapBefore(lines.size() - 1), c.betweenParagraphs);
  }
}

TEST_F(PaginationTest, NoPageHoldsMoreThanItsLimitNorHalfACharacter) {
  // A rectangle that would hold everything: the limit cuts each page, one
  // unit short where the cut would split a surrogate pair.
  const std::string text = repeat("永", 499) + kLongCharacter + repeat("永", 1200);
  // 100000 points of height, so only the unit limit ends pages.
  const Rect tall{10, 10, 300, 100000};
  {
    JJChapter chapter(writeChapter("phone.txt", text));
    chapter.loadPage(0, TextAttributes::forPage(17, Color::black()), tall);
    ASSERT_EQ(chapter.estimatedPages(), 4u);
    EXPECT_EQ(chapter.pages()[0].textRange(), (TextRange{0, 499}));
    EXPECT_EQ(chapter.pages()[1].textRange(), (TextRange{499, 500}));
    EXPECT_EQ(chapter.pages()[3].textRange(), (TextRange{1499, 202}));
    expectPagesCoverText(chapter, 500);
  }
  testsupport::ScopedDevice tablet("tablet");
  // 4100 units at 2000 a tablet page give 2000, 2000 and 100: three pages.
  JJChapter chapter(writeChapter("tablet.txt", repeat("永", 4100)));
  chapter.loadPage(0, TextAttributes::forPage(21, Color::black()), tall);
  ASSERT_EQ(chapter.estimatedPages(), 3u);
  EXPECT_EQ(chapter.pages()[1].textRange(), (TextRange{2000, 2000}));
  expectPagesCoverText(chapter, 2000);
}

TEST_F(PaginationTest, PagePickingRule) {
  struct Case {
    uint32_t index, count, page;
  };
  // The cases show 999 picking the second-to-last page (0 when there are two or fewer pages). Any
  // other index past the end is clamped to the last page, and 1000 of 2000 is an ordinary index.
  const Case cases[] = {
      {999, 10, 8}, {1000, 10, 9}, {1001, 10, 9}, {0xFFFFFFFFu, 10, 9}, {3, 10, 3}, {0, 10, 0}, {9, 10, 9},
      {10, 10, 9},  {999, 1, 0},   {1000, 1, 0},  {0, 1, 0},             {999, 2, 0}, {999, 2000, 1998},
      {1000, 2000, 1000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JJChapter::pickPageIndex(c.index, c.count), c.page) << c.index << " of " << c.count;

  // Through a chapter: the markers pick from its own pages.
  JJChapter chapter = paginate(testsupport::longChineseText(30), {320, 480});
  const uint32_t count = chapter.estimatedPages();
  ASSERT_GE(count, 3u);
  const auto attributes = TextAttributes::forPage(17, Color::black());
  const Rect rect = JJPage::rectForViewSize({320, 480});
  EXPECT_EQ(chapter.loadPage(999, attributes, rect), &chapter.pages()[count - 2]);
  EXPECT_EQ(chapter.loadPage(1000 + 1, attributes, rect), &chapter.pages()[count - 1]);
  EXPECT_EQ(chapter.loadPage(1, attributes, rect), &chapter.pages()[1]);
}

TEST_F(PaginationTest, CrlfAndLfFilesLayOutAlike) {
  // A carriage return with no line feed after it must stay as it is; only CRLF pairs are turned
  // into line feeds.
  const std::string lf = testsupport::longChineseText(20) + "a lone \r stays\n";
  std::string crlf;
  // Each LF becomes CRLF; the lone CR is left untouched.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  JJChapter a = paginate(lf, {320, 480});
  JJChapter b = paginate(crlf, {320, 480});
  // Equal contents show the CRLF file is read back with plain line feeds.
  EXPECT_EQ(*a.contents(), *b.contents());
  ASSERT_EQ(a.estimatedPages(), b.estimatedPages());
  for (std::size_t i = 0; i < a.pages().size(); ++i) EXPECT_EQ(a.pages()[i].textRange(), b.pages()[i].textRange());
}

TEST_F(PaginationTest, EmptyMissingOrInvalidFilesShowADot) {
  // An empty file, one with an invalid encoding and one never written; each falls back to a single
  // page showing one dot.
  const std::string paths[] = {writeChapter("empty.txt", ""), writeChapter("latin1.txt", "caf\xE9"),
                               (folder.path() / "missing.txt").string()};
  for (const auto& path : paths) {
    JJChapter chapter(path);
    const JJPage* page = chapter.loadPage(0, TextAttributes::forPage(17, Color::black()), {10, 10, 300, 400});
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(chapter.estimatedPages(), 1u);
    EXPECT_EQ(page->textRange(), (TextRange{0, 1}));
    EXPECT_EQ(chapter.textFrame(*page)->text(), ".");
  }
}

TEST_F(PaginationTest, ChapterTitleIsTheFileNameWithoutExtension) {
  // The path is never read here: before any page is loaded the chapter has no pages and no
  // contents, only the title taken from the file name.
  JJChapter chapter("/books/青石渡/第一章.txt");
  EXPECT_EQ(chapter.title(), "第一章");
  EXPECT_EQ(chapter.description(), "第一章");
  EXPECT_EQ(chapter.author(), "");
  EXPECT_EQ(chapter.estimatedPages(), 0u);
  EXPECT_FALSE(chapter.contents());
}

TEST_F(PaginationTest, LineFeedsAtThePageBreak) {
  const std::size_t perPage = phoneCharactersPerPage();
  // A full page, then only a line feed: an empty last page at the end.
  {
    // perPage ideographs fill page 0 exactly. The first line feed still counts in page 0's range,
    // giving perPage + 1. The second is skipped, so page 1 starts at perPage + 2 with nothing
    // left.
    JJChapter chapter = paginate(repeat("永", perPage) + "\n\n", {320, 480});
    ASSERT_EQ(chapter.estimatedPages(), 2u);
    EXPECT_EQ(chapter.pages()[0].textRange(), (TextRange{0, static_cast<int32_t>(perPage + 1)}));
    EXPECT_EQ(chapter.pages()[1].textRange(), (TextRange{static_cast<int32_t>(perPage + 2), 0}));
    EXPECT_EQ(chapter.textFrame(chapter.pages()[1])->text(), "");
  }
  // One line feed is skipped before a page; a second one stays as an empty first line.
  JJChapter chapter = paginate(repeat("永", perPage) + "\n\n\n尾", {320, 480});
  ASSERT_EQ(chapter.estimatedPages(), 2u);
  const JJPage& second = chapter.pages()[1];
  EXPECT_EQ(second.textRange(), (TextRange{static_cast<int32_t>(perPage + 2), 2}));
  const auto frame = chapter.textFrame(second);
  ASSERT_EQ(frame->lines().size(), 2u);
  EXPECT_EQ(frame->lines()[0].length, 0u);
  EXPECT_EQ(frame->text(), "\n尾");
}

TEST_F(PaginationTest, TextWithoutWidthIsCutAtThePageLimitAndCoveredWhole) {
  // These characters fill no line width, so only the 500-unit phone limit ends pages: 3000 of them
  // make six pages of 500.
  for (const std::string& character : {std::string("\u200b"), std::string(1, '\0')}) {
    JJChapter chapter = paginate(repeat(character, 3000), {320, 480});
    ASSERT_EQ(chapter.estimatedPages(), 6u);
    for (std::size_t i = 0; i < chapter.pages().size(); ++i)
      EXPECT_EQ(chapter.pages()[i].textRange(), (TextRange{static_cast<int32_t>(500 * i), 500})) << i;
  }
}

TEST_F(PaginationTest, LaterRequestsKeepTheFirstLayout) {
  JJChapter chapter(writeChapter("c.txt", testsupport::longChineseText(30)));
  // The first request fixes size 17, black and the phone rectangle for every later page.
  const auto first = chapter.loadPage(2, TextAttributes::forPage(17, Color::black()), {10, 10, 300, 400});
  const uint32_t count = chapter.estimatedPages();
  // The new size, colour and tablet rectangle take no effect while the pages are held.
  const auto later = chapter.loadPage(2, TextAttributes::forPage(29, Color::darkGray()), {60, 40, 648, 884});
  EXPECT_EQ(later, first);
  EXPECT_EQ(chapter.estimatedPages(), count);
  EXPECT_EQ(chapter.contentsAttributes()->fontSize, 17);
  EXPECT_EQ(chapter.pageFrame(), (Rect{10, 10, 300, 400}));
  EXPECT_EQ(chapter.textFrame(*later)->style().color, Color::black());

  // Released, the chapter lays out anew with the next request's attributes.
  chapter.releaseAllPages();
  EXPECT_TRUE(chapter.pages().empty());
  chapter.loadPage(0, TextAttributes::forPage(29, Color::black()), {10, 10, 300, 400});
  EXPECT_EQ(chapter.contentsAttributes()->fontSize, 29);
  // 29-point text fits fewer characters a page, so the count grows.
  EXPECT_GT(chapter.estimatedPages(), count);
}

TEST_F(PaginationTest, ARectangleTooSmallForALineStillAdvances) {
  // Units: 一 is 0, 二 is 1, the pair is 2–3, 三 is 4, the line feed is 5 and 四 is 6.
  const std::string text = "一二" + kLongCharacter + "三\n四";
  JJChapter chapter(writeChapter("tiny.txt", text));
  // A 3-point-high rectangle holds no line, yet each page must still take at least one code point,
  // or pagination would never get past the first.
  const auto page = chapter.loadPage(0, TextAttributes::forPage(17, Color::black()), {10, 10, 300, 3});
  ASSERT_TRUE(page);
  // One code point a page, the surrogate pair whole, the line feed skipped.
  ASSERT_EQ(chapter.estimatedPages(), 5u);
  // Unit 5, the line feed, is skipped because it comes before a page.
  const TextRange expected[] = {{0, 1}, {1, 1}, {2, 2}, {4, 1}, {6, 1}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(chapter.pages()[i].textRange(), expected[i]);
    EXPECT_TRUE(chapter.textFrame(chapter.pages()[i])->lines().empty());
  }
  expectPagesCoverText(chapter, 500);
}

TEST_F(PaginationTest, PageRectanglesAndPlacementPerDevice) {
  struct Case {
    const char* device;
    Rect rect;
    double firstLineTop;
  };
  // On each device the first line's top lies 20 points below the rectangle's y: 30 against 10 on
  // phones, 60 against 40 on tablets.
  const Case cases[] = {
      {"phone", {10, 10, 300, 400}, 30},
      {"phone568", {10, 10, 300, 488}, 30},
      {"tablet", {60, 40, 648, 884}, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    testsupport::ScopedDevice device(c.device);
    const auto info = foundation::Device::current();
    const Size view{info.screenWidth, info.screenHeight};
    EXPECT_EQ(JJPage::rectForViewSize(view), c.rect);

    JJChapter chapter(writeChapter(std::string(c.device) + ".txt", testsupport::longChineseText(10)));
    const JJPage* page = chapter.loadPage(0, TextAttributes::forPage(17, Color::black()), c.rect);
    ASSERT_TRUE(page);
    // The frame's own first line sits at 0, and textOrigin places it at the rectangle's left edge
    // and firstLineTop.
    EXPECT_EQ(JJPage::textOrigin(chapter.pageFrame()), (graphics::Point{c.rect.x(), c.firstLineTop}));
    const auto frame = chapter.textFrame(*page);
    EXPECT_EQ(frame->lines().front().top, 0);

    // Drawn: no ink above the first line's top, and ink within that line.
    graphics::Bitmap bitmap(view, 1);
    bitmap.clear(Color::white());
    {
      graphics::Context context(bitmap);
      chapter.drawPage(context, *page);
    }
    int firstInkRow = -1;
    // Rows are scanned top-down, stopping at the first row with a non-white pixel.
    for (int y = 0; y < bitmap.pixelHeight() && firstInkRow < 0; ++y)
      for (int x = 0; x < bitmap.pixelWidth(); ++x)
        if (!testsupport::sameColor(bitmap.pixelAt(x, y), Color::white())) {
          firstInkRow = y;
          break;
        }
    // The first ink must lie within the first line: not above its top and not past its height.
    EXPECT_GE(firstInkRow, c.firstLineTop);
    EXPECT_LT(firstInkRow, c.firstLineTop + frame->lines().front().height);
  }
}

namespace {

// The pages' byte ranges as laying each page out on its own finds them: every
// page's text limited and framed by itself. Pagination must cut exactly so.
std::vector<std::pair<std::size_t, std::size_t>> pagesLaidOutOneByOne(const std::string& text,
                                                                      const TextAttributes& attributes,
                                                                      const graphics::Rect& rect, std::size_t limit) {
  std::vector<std::pair<std::size_t, std::size_t>> pages;
  std::size_t bytes = 0;
  while (bytes < text.size()) {
    // Skips one line feed before each page, as pagination does.
    if (text[bytes] == '\n') ++bytes;
    const std::string_view rest(text.data() + bytes, text.size() - bytes);
    graphics::TextFramesetter framesetter(attributes.textStyle(), rect.width());
    // The framesetter only sees the next `limit` UTF-16 units, turned into a byte offset. The
    // frame therefore ends at whichever comes first, the unit limit or the rectangle's height.
    const auto frame = framesetter.createFrame(rest.substr(0, foundation::text::utf8Offset(rest, limit)), rect.height());
    std::size_t length = frame.visibleBytes();
    // When nothing fits, one whole UTF-8 sequence is taken so the loop advances, as in the
    // tiny-rectangle test.
    if (length == 0 && !rest.empty()) length = foundation::text::sequenceLength(static_cast<unsigned char>(rest[0]));
    pages.emplace_back(bytes, length);
    bytes += length;
  }
  return pages;
}

}  // namespace

TEST_F(PaginationTest, PagesEndWhereLayingEachPageOutAloneEndsThem) {
  std::string latin;
  for (int i = 0; i < 400; ++i) latin += "the quick brown fox jumps over the lazy dog " + std::to_string(i) + " ";
  std::string longParagraph;
  while (longParagraph.size() < 200 * 1024) longParagraph += "江湖夜雨十年灯，桃李春风一杯酒。";
  struct Case {
    const char* name;
    std::string text;
    const char* device;
    double textSize;
    double shapedPerByte;  // bytes shaped for each byte of the chapter, at most
  };
  const Case cases[] = {
      {"prose", testsupport::longChineseText(400), "phone", 17, 1.05},
      {"prose, large type", testsupport::longChineseText(300), "phone568", 29, 1.05},
      {"prose on a tablet", testsupport::longChineseText(600), "tablet", 21, 1.05},
      // Each page cut by its limit inside a line, so the next starts inside it
      // and is laid out alone; the first stretch was laid out for nothing.
      {"latin text that reaches the page limit", latin + "\n" + latin, "phone", 12, 1.6},
      {"line feeds", std::string(20000, '\n') + "尾", "phone", 17, 1.05},
      {"a paragraph longer than a stretch", longParagraph + "\n" + testsupport::longChineseText(20), "phone", 17, 1.05},
      {"lone carriage returns", "一\r二\r\r三\n\n\r" + testsupport::longChineseText(30), "tablet", 38, 1.05},
      // Runs with no break opportunity, cut where the width ends; a page that
      // starts inside one measures it from there.
      {"a run", "开头。\n" + repeat("a", 40 * 1024) + " 结尾。\n", "phone", 17, 1.6},
      {"a run at the page limit", repeat("a", 20 * 1024), "tablet", 12, 1.6},
      {"em dashes", testsupport::longChineseText(10) + repeat("\xE2\x80\x94", 12000) + "\n" +
                        testsupport::longChineseText(10), "phone568", 29, 1.6},
      {"ideographic full stops", repeat("\xE3\x80\x82", 8000), "tablet", 21, 1.6},
      // Each line after the first measured again alone, as it is drawn.
      {"a character wider than the page", "\xE0\xA4\x95" + repeat("\xE0\xA4\xBE", 6000), "phone", 17, 3.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScopedDevice device(c.device);
    const auto info = foundation::Device::current();
    const graphics::Rect rect = JJPage::rectForViewSize({info.screenWidth, info.screenHeight});
    const auto attributes = TextAttributes::forPage(c.textSize, Color::black());
    JJChapter chapter(writeChapter("chapter.txt", c.text));
    chapter.loadPage(0, attributes, rect);
    // The same per-device unit limit pagination applies, passed to the reference helper.
    const std::size_t limit = foundation::Device::isTablet() ? 2000 : 500;
    const auto expected = pagesLaidOutOneByOne(*chapter.contents(), attributes, rect, limit);
    // ASSERT stops at the first mismatch, so a shifted page does not report every page after it.
    ASSERT_EQ(chapter.pages().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(std::make_pair(chapter.pages()[i].byteOffset(), chapter.pages()[i].byteLength()), expected[i])
          << "page " << i;
    }
    // The chapter was shaped about once, not a page and a bit per page.
    EXPECT_LE(chapter.bytesLaidOut(), c.shapedPerByte * chapter.contents()->size());
  }
}

TEST_F(PaginationTest, AMegabyteOfLineFeedsCutsIntoEqualPagesOfOffsetsOnly) {
  // Each page skips one line feed and holds as many empty lines as fit.
  const std::size_t total = 1024 * 1024;
  JJChapter chapter = paginate(std::string(total, '\n'), {320, 480});
  ASSERT_GE(chapter.pages().size(), 2u);
  const std::size_t perPage = chapter.pages()[0].byteLength();
  ASSERT_GT(perPage, 1u);
  // Each page uses its perPage line feeds plus the one skipped before it.
  const std::size_t stride = perPage + 1;
  // Ceiling division, since the last page may be shorter.
  ASSERT_EQ(chapter.pages().size(), (total + stride - 1) / stride);
  for (std::size_t i = 0; i < chapter.pages().size(); ++i) {
    const JJPage& page = chapter.pages()[i];
    // Page i starts after i strides plus its own skipped line feed; with perPage 14 the stride is
    // 15, and page 2 starts at 31.
    const std::size_t location = i * stride + 1;
    // The last page takes whatever is left.
    const std::size_t length = std::min(perPage, total - location);
    ASSERT_EQ(page.textRange(), (TextRange{static_cast<int32_t>(location), static_cast<int32_t>(length)})) << i;
    // Byte offset equals unit location because every byte is a one-unit line feed.
    ASSERT_EQ(page.byteOffset(), location) << i;
  }
  // A page is a few words of offsets, not its laid-out lines.
  EXPECT_LE(sizeof(JJPage), 16u);
  // Page 7's frame still has one empty line per line feed, rebuilt from the page's offsets alone.
  const auto lines = chapter.textFrame(chapter.pages()[7])->lines();
  EXPECT_EQ(lines.size(), perPage);
}

TEST_F(PaginationTest, AChapterFileAboveTheSizeLimitReadsAsUnreadable) {
  struct Case {
    const char* setting;  // the configuration's "chapterSizeLimit", or none
    std::size_t bytes;
    bool readable;
  };
  const std::size_t defaultLimit = JJChapter::kDefaultChapterSizeLimit;
  // With no setting, one byte over the default limit is unreadable. With 4096, exactly 4096 bytes
  // read and 4097 do not. A non-numeric value imposes no 4096 limit, so 4097 bytes read fine.
  const Case cases[] = {
      {nullptr, defaultLimit + 1, false},
      {"4096", 4096, true},
      {"4096", 4097, false},
      {"\"not a number\"", 4097, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "default") << ", " << c.bytes << " bytes");
    // Each case gets a fresh world, so an earlier case's config file is gone.
    testsupport::TestWorld world;
    if (c.setting) {
      ASSERT_TRUE(foundation::writeFileAtomically(world.home() / "config.json",
                                                  std::string("{\"chapterSizeLimit\": ") + c.setting + "}"));
    }
    // Reloaded even when no file was written, so a previous case's limit is dropped.
    foundation::Config::reload();
    JJChapter chapter(writeChapter("big.txt", std::string(c.bytes, 'a')));
    const JJPage* page = chapter.loadPage(0, TextAttributes::forPage(17, Color::black()), {10, 10, 300, 400});
    ASSERT_TRUE(page);
    if (c.readable) {
      EXPECT_EQ(chapter.contents()->size(), c.bytes);
    } else {
      // An oversized file falls back to the same one-dot page as an unreadable one.
      EXPECT_EQ(*chapter.contents(), ".");
      EXPECT_EQ(chapter.estimatedPages(), 1u);
    }
  }
}

// Chapters that no line can break in places: every page fits its rectangle,
// what is drawn on it is exactly its text, and no ink falls outside it.
TEST_F(PaginationTest, PagesOfRunsWithoutBreakOpportunitiesFitAndShowTheirWholeText) {
  const struct {
    const char* name;
    std::string text;
    const char* device;
    double textSize;
  } cases[] = {
      {"a run", repeat("a", 64 * 1024), "phone", 17},
      {"em dashes", repeat("\xE2\x80\x94", 20000), "phone", 38},
      {"a run after words", "some words first " + repeat("x", 30000) + " and words after", "tablet", 21},
      {"a character wider than the page", "\xE0\xA4\x95" + repeat("\xE0\xA4\xBE", 3000), "phone568", 17},
      {"combining marks on one letter", "a" + repeat("\xCC\x81", 20000) + "\n" + repeat("b", 3000), "phone", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScopedDevice device(c.device);
    const auto info = foundation::Device::current();
    JJChapter chapter = paginate(c.text, {info.screenWidth, info.screenHeight}, c.textSize);
    // The same per-device limit that pagination applies.
    const std::size_t limit = foundation::Device::isTablet() ? 2000 : 500;
    expectPagesCoverText(chapter, limit);
    const Rect rect = chapter.pageFrame();
    for (std::size_t i = 0; i < chapter.pages().size(); ++i) {
      const JJPage& page = chapter.pages()[i];
      const auto frame = chapter.textFrame(page);
      // The frame's visible bytes equal the page's byte length, so the frame shows the page's text
      // with nothing dropped or added.
      ASSERT_EQ(frame->visibleBytes(), page.byteLength()) << "page " << i;
      // Runs with no break opportunity must be cut where the width ends, so no line runs past the
      // rectangle.
      for (const auto& line : frame->lines()) ASSERT_LE(line.x + line.width, rect.width() + 1e-9) << "page " << i;
    }
    // Drawn, the first pages put ink inside the page's rectangle only.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, chapter.pages().size()); ++i) {
      graphics::Bitmap bitmap({info.screenWidth, info.screenHeight}, 1);
      bitmap.clear(Color::white());
      {
        graphics::Context context(bitmap);
        chapter.drawPage(context, chapter.pages()[i]);
      }
      int inked = 0;
      for (int y = 0; y < bitmap.pixelHeight(); ++y)
        for (int x = 0; x < bitmap.pixelWidth(); ++x) {
          if (testsupport::sameColor(bitmap.pixelAt(x, y), Color::white())) continue;
          ++inked;
          // A glyph's ink may overhang its advance by a pixel.
          ASSERT_LE(x, std::ceil(rect.x() + rect.width()) + 1) << "page " << i << " row " << y;
        }
      // Each drawn page must put down some ink, so a blank draw cannot pass the bounds check.
      EXPECT_GT(inked, 0) << "page " << i;
    }
  }
}
