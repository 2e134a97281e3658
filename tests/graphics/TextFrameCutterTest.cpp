#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/TextFrameCutter.h"
#include "platform/graphics/TextFramesetter.h"
#include "tests/graphics/TextTesting.h"

using namespace graphics;

namespace {

TextStyle pageStyle(double size, double paragraphSpacing = 10, double lineSpacing = 8) {
  return TextStyle{Font::named("FZLTHJW--GB1-0", size), paragraphSpacing, lineSpacing, Color::black()};
}

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The largest length at most `limit` that ends on a character boundary.
std::size_t limitedLength(std::string_view text, std::size_t start, std::size_t limit) {
  std::size_t length = std::min(limit, text.size() - start);
  while (start + length < text.size() && (static_cast<unsigned char>(text[start + length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace

// Frame after frame, each ends where a framesetter given only that frame's
// text (cut to the limit) ends it, and together they cover the text. Texts
// with runs no line can break (a frame starting inside one, or at its
// limit), paragraphs, and empty paragraphs.
TEST(TextFrameCutterTest, EachFrameEndsWhereItsOwnTextEndsIt) {
  std::string latin;
  for (int i = 0; i < 60; ++i) latin += "the quick brown fox jumps over the lazy dog " + std::to_string(i) + " ";
  const struct {
    const char* name;
    std::string text;
    double size, width, height;
    std::size_t limit;
  } cases[] = {
      {"prose", testsupport::longChineseText(60), 17, 300, 400, 1500},
      {"prose at the limit", testsupport::longChineseText(40), 12, 300, 4000, 600},
      {"paragraphs near the limit", testsupport::longChineseText(60), 17, 300, 400, 700},
      {"paragraphs near the limit, widely spaced", testsupport::longChineseText(60), 21, 648, 884, 2000},
      {"latin at the limit", latin, 12, 300, 400, 500},
      {"a run", "开头。\n" + repeat("a", 12000) + " 结尾。", 17, 300, 400, 1500},
      {"a run at the limit", repeat("a", 12000), 12, 648, 884, 2000},
      {"em dashes between paragraphs",
       testsupport::longChineseText(5) + repeat("\xE2\x80\x94", 3000) + "\n" + testsupport::longChineseText(5), 29, 300,
       488, 1500},
      {"runs between words", repeat(repeat("x", 700) + " word ", 12), 21, 300, 400, 1500},
      {"a character wider than the frame", "\xE0\xA4\x95" + repeat("\xE0\xA4\xBE", 3000), 17, 300, 400, 1500},
      {"combining marks on one letter", "a" + repeat("\xCC\x81", 4000) + "\n" + repeat("b", 500), 17, 300, 400, 1500},
      {"empty paragraphs", repeat("\n", 200) + testsupport::longChineseText(4) + repeat("\n", 40), 17, 300, 400, 1500},
      // Cut at the limit, the word that did not fit after the first fits a
      // line of one.
      {"a limit inside a word", repeat(repeat("x", 20) + " " + repeat("y", 30) + " ", 40), 17, 300, 30, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextFrameCutter cutter(pageStyle(c.size), c.width, c.height);
    std::size_t start = 0;
    int frames = 0;
    while (start < c.text.size()) {
      const std::size_t limit = limitedLength(c.text, start, c.limit);
      const std::size_t length = cutter.frameLength(c.text, start, limit);
      TextFramesetter alone(pageStyle(c.size), c.width);
      const TextFrame frame = alone.createFrame(std::string_view(c.text).substr(start, limit), c.height);
      ASSERT_EQ(length, frame.visibleBytes()) << "frame " << frames << " at " << start;
      ASSERT_GT(length, 0u) << "frame " << frames;
      for (const TextLine& line : frame.lines()) {
        EXPECT_LE(line.top + line.height, c.height + 1e-9);
        if (line.length > 0 && frame.text()[line.start + line.length - 1] != ' ') {
          EXPECT_LE(line.x + line.width, c.width + 1e-9);
        }
      }
      start += length;
      ++frames;
    }
    EXPECT_EQ(start, c.text.size());
    EXPECT_GT(frames, 2);
  }
}

// The first line of a frame sits at its top, each next one the line or
// paragraph spacing below the one before: a frame exactly as high as some
// lines holds them, a hair lower one line fewer.
TEST(TextFrameCutterTest, AFrameHoldsTheLinesItsHeightFits) {
  const double lineHeight = Font::named("FZLTHJW--GB1-0", 20).lineHeight();
  const std::string text = repeat("永", 30) + "\n" + repeat("永", 10) + "\n" + repeat("永", 10);  // ten a line
  // Bytes held: three to a character, and the line feed after each whole
  // paragraph; and when the limit falls after the first character of the
  // second paragraph, the frame's own text is laid out alone.
  const std::size_t limit = 94;
  const struct {
    double height;
    std::size_t bytes, bytesWithinLimit;
  } cases[] = {
      {lineHeight, 30, 30},
      {3 * lineHeight + 2 * 8, 91, 91},
      {3 * lineHeight + 2 * 8 - 0.01, 60, 60},
      {4 * lineHeight + 2 * 8 + 12, 122, 94},
      {4 * lineHeight + 2 * 8 + 11.99, 91, 91},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    TextFrameCutter cutter(pageStyle(20, 12, 8), 200, c.height);
    EXPECT_EQ(cutter.frameLength(text, 0, text.size()), c.bytes);
    TextFrameCutter limited(pageStyle(20, 12, 8), 200, c.height);
    EXPECT_EQ(limited.frameLength(text, 0, limit), c.bytesWithinLimit);
  }
}

TEST(TextFrameCutterTest, AFrameLowerThanALineHoldsNothing) {
  const std::string text = "一二三四五";
  TextFrameCutter cutter(pageStyle(17), 300, 5);
  EXPECT_EQ(cutter.frameLength(text, 0, text.size()), 0u);
  EXPECT_EQ(cutter.frameLength(text, 3, text.size() - 3), 0u);
  EXPECT_EQ(cutter.frameLength(text, text.size(), 10), 0u);
}

// However long a run, pagination hands pango little of it to break into
// lines and shapes the text about once (a run's frames are each measured
// from their own start, a little past their end).
TEST(TextFrameCutterTest, FramesOfLongRunsShapeTheirTextAboutOnce) {
  std::string words;
  while (words.size() < 64 * 1024) words += "the quick brown fox jumps over the lazy dog ";
  const struct {
    const char* name;
    std::string text;
    double size;
    std::size_t limit;
    double shapedPerByte;
  } cases[] = {
      {"a run", repeat("a", 128 * 1024), 17, 1500, 1.3},
      {"em dashes", repeat("\xE2\x80\x94", 40 * 1024), 17, 1500, 1.4},
      {"prose", testsupport::longChineseText(400), 17, 1500, 1.05},
      // Each frame cut by its limit: the next laid out from its own text only.
      {"words at the limit", words, 12, 500, 1.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextFrameCutter cutter(pageStyle(c.size), 300, 400);
    std::size_t start = 0;
    while (start < c.text.size()) start += cutter.frameLength(c.text, start, limitedLength(c.text, start, c.limit));
    EXPECT_LE(cutter.largestPieceBroken(), 4096u);
    EXPECT_LE(cutter.bytesLaidOut(), c.shapedPerByte * c.text.size());
  }
}
