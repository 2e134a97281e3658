/*
 * Each test builds a TextFramesetter from a style and a width and calls createFrame with a text
 * and a height. It then checks the TextFrame that comes back: its lines' starts, tops and lengths,
 * its byte and UTF-16 counts, or the pixels it draws into a Bitmap through a Context. Line tops
 * follow from the font's lineHeight. The style's line spacing separates lines of one paragraph,
 * and its paragraph spacing follows each line feed. One test reuses a single framesetter over a
 * chapter and compares each frame with a fresh framesetter's frame of the same slice.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Text.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextFramesetter.h"
#include "tests/graphics/PixelTesting.h"
#include "tests/graphics/TextTesting.h"

using namespace graphics;

namespace {

// Builds the style under test: the named font at the given size, then paragraph spacing after each
// line feed, then line spacing between lines of one paragraph, then black ink.
TextStyle pageStyle(double size = 17, double paragraphSpacing = 10, double lineSpacing = 8) {
  return TextStyle{Font::named("FZLTHJW--GB1-0", size), paragraphSpacing, lineSpacing, Color::black()};
}

// Concatenates piece the given number of times; zero or a negative count gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

// Ten characters fill a line, so 35 break into lines of 10, 10, 10 and 5.
TEST(TextFramesetterTest, ChineseBreaksBetweenCharactersAndKeepsWholeLinesThatFit) {
  // Ten characters of 20 points fill a 200-point line exactly.
  TextFramesetter setter(pageStyle(20, 0, 0), 200);
  const std::string text = repeat("永", 35);
  const double lineHeight = Font::named("FZLTHJW--GB1-0", 20).lineHeight();

  // With zero spacing a third line would need 3 * lineHeight, so a height of 2 * lineHeight + 1
  // holds exactly two lines, 20 characters.
  const TextFrame frame = setter.createFrame(text, 2 * lineHeight + 1);
  ASSERT_EQ(frame.lines().size(), 2u);
  EXPECT_EQ(frame.visibleLength(), 20u);
  EXPECT_EQ(frame.text(), repeat("永", 20));
  // Each 永 is three UTF-8 bytes, so the second line starts after ten of them, at byte 30.
  EXPECT_EQ(frame.lines()[1].start, 30u);  // bytes
  EXPECT_DOUBLE_EQ(frame.lines()[1].top, lineHeight);

  // Room for everything: the last, short line is there too.
  EXPECT_EQ(setter.createFrame(text, 10 * lineHeight).visibleLength(), 35u);
}

// Fifteen characters make a line of ten and a line of five. The second line feed then forms an
// empty paragraph, and three characters follow.
TEST(TextFramesetterTest, LineSpacingWithinAParagraphAndParagraphSpacingAfterIt) {
  TextFramesetter setter(pageStyle(20, 10, 4), 200);
  const double h = Font::named("FZLTHJW--GB1-0", 20).lineHeight();
  // Two lines, a paragraph end, an empty paragraph, one line.
  const std::string text = repeat("永", 15) + "\n\n" + repeat("永", 3);
  const TextFrame frame = setter.createFrame(text, 1000);
  ASSERT_EQ(frame.lines().size(), 4u);
  EXPECT_DOUBLE_EQ(frame.lines()[0].top, 0);
  // Within a paragraph the next line sits line spacing 4 below the one before.
  EXPECT_DOUBLE_EQ(frame.lines()[1].top, h + 4);
  // After a line feed, paragraph spacing 10 replaces line spacing: h + 4 + h + 10.
  EXPECT_DOUBLE_EQ(frame.lines()[2].top, 2 * h + 4 + 10);
  // The empty paragraph takes a full line height of its own and adds another 10 after it.
  EXPECT_DOUBLE_EQ(frame.lines()[3].top, 3 * h + 4 + 20);
  EXPECT_EQ(frame.lines()[1].length, 15u);  // the line end is not drawn
  EXPECT_EQ(frame.lines()[2].length, 0u);
  // UTF-16 units: 15 characters, both line feeds and 3 characters make 20.
  EXPECT_EQ(frame.visibleLength(), 20u);
  for (const TextLine& line : frame.lines()) {
    EXPECT_DOUBLE_EQ(line.height, h);
    EXPECT_GT(line.baseline, line.top);
    EXPECT_LT(line.baseline, line.top + line.height);
  }
}

TEST(TextFramesetterTest, LengthsCountUtf16CodeUnits) {
  TextFramesetter setter(pageStyle(20, 0, 0), 1000);
  // The text is 9 bytes: 'a' 1, 中 3, the supplementary character 4, 'b' 1. In UTF-16 it is 1 + 1 +
  // 2 + 1 = 5 units.
  const std::string text = "a中\xF0\xA0\x80\x80" "b";  // "𠀀" is two code units
  const TextFrame frame = setter.createFrame(text, 100);
  EXPECT_EQ(frame.visibleBytes(), text.size());
  EXPECT_EQ(frame.visibleLength(), 5u);
}

TEST(TextFramesetterTest, NothingFitsARectangleLowerThanOneLine) {
  TextFramesetter setter(pageStyle(), 300);
  // At size 17 a height of 5 is below one line, so no line is placed; empty text yields nothing at
  // any height.
  const TextFrame frame = setter.createFrame("一行字", 5);
  EXPECT_TRUE(frame.lines().empty());
  EXPECT_EQ(frame.visibleLength(), 0u);
  EXPECT_EQ(setter.createFrame("", 100).visibleLength(), 0u);
}

// Successive frames of one framesetter lay out only a prefix when they can;
// whatever they do, each frame must equal the frame of its whole text.
TEST(TextFramesetterTest, SuccessiveFramesEqualFramesOfTheirWholeText) {
  const std::string chapter = testsupport::longChineseText(60);
  struct Case {
    double size, width, height, paragraphSpacing, lineSpacing;
    std::size_t limitBytes;
  };
  const Case cases[] = {
      {17, 300, 400, 10, 8, 1500}, {29, 300, 400, 10, 8, 1500}, {38, 300, 488, 10, 8, 1500},
      {21, 648, 884, 20, 12, 6000}, {29, 648, 884, 20, 12, 6000}, {12, 300, 400, 10, 8, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " width " << c.width);
    TextFramesetter successive(pageStyle(c.size, c.paragraphSpacing, c.lineSpacing), c.width);
    std::size_t start = 0;
    int frames = 0;
    while (start < chapter.size()) {
      // Caps the slice at limitBytes, then steps back while the next byte is a UTF-8 continuation
      // byte (10xxxxxx), so no character is split.
      std::size_t length = std::min(c.limitBytes, chapter.size() - start);
      while (start + length < chapter.size() && (static_cast<unsigned char>(chapter[start + length]) & 0xC0) == 0x80)
        --length;
      const std::string_view text(chapter.data() + start, length);
      const TextFrame frame = successive.createFrame(text, c.height);
      // A fresh framesetter keeps nothing from earlier calls, so matching it shows that reuse
      // leaves each frame unchanged.
      TextFramesetter fresh(pageStyle(c.size, c.paragraphSpacing, c.lineSpacing), c.width);
      const TextFrame whole = fresh.createFrame(text, c.height);
      ASSERT_EQ(frame.text(), whole.text()) << "frame " << frames;
      ASSERT_EQ(frame.lines().size(), whole.lines().size());
      for (std::size_t i = 0; i < frame.lines().size(); ++i) {
        EXPECT_EQ(frame.lines()[i].start, whole.lines()[i].start);
        EXPECT_DOUBLE_EQ(frame.lines()[i].top, whole.lines()[i].top);
        EXPECT_LE(frame.lines()[i].top + frame.lines()[i].height, c.height);
        EXPECT_LE(frame.lines()[i].width, c.width);
      }
      // A frame holding nothing would leave start where it is and loop forever, so the case stops
      // here instead.
      ASSERT_GT(frame.visibleBytes(), 0u);
      start += frame.visibleBytes();
      ++frames;
    }
    EXPECT_GT(frames, 3);
  }
}

TEST(TextFramesetterTest, DrawsItsLinesInItsColourInsideItsRectangle) {
  TextStyle style = pageStyle(20, 10, 8);
  style.color = Color::rgb(0, 0, 1);
  TextFramesetter setter(style, 100);
  // At width 100 and size 20 each line holds five characters.
  const TextFrame frame = setter.createFrame(repeat("国", 12), 200);  // two lines of five, one of two
  ASSERT_EQ(frame.lines().size(), 3u);

  // A bitmap of 140 by 260 points at scale 2: pixel (x, y) is point (x / 2, y / 2), as the loop
  // below converts.
  Bitmap bitmap(Size{140, 260}, 2);
  bitmap.clear(Color::white());
  {
    Context context(bitmap);
    // Drawing at (20, 30) shifts every line box by that origin, which the box test below adds
    // back.
    frame.draw(context, Point{20, 30});
  }
  // Ink only inside the lines' boxes at the origin; some of it fully blue.
  bool sawBlue = false;
  for (int y = 0; y < bitmap.pixelHeight(); ++y) {
    for (int x = 0; x < bitmap.pixelWidth(); ++x) {
      const Color c = bitmap.pixelAt(x, y);
      if (testsupport::sameColor(c, Color::white())) continue;
      const Point p{x / 2.0, y / 2.0};
      bool inLine = false;
      for (const TextLine& line : frame.lines())
        inLine |= p.x >= 20 + line.x && p.x <= 20 + line.x + line.width && p.y >= 30 + line.top &&
                  p.y <= 30 + line.top + line.height;
      ASSERT_TRUE(inLine) << "ink at " << p.x << ", " << p.y;
      // Blue blended into white keeps blue at full and raises red only as coverage falls, so red
      // never exceeds blue.
      EXPECT_LE(c.red, c.blue);
      // The 0.02 tolerance lets pixels of nearly full coverage count as pure blue.
      sawBlue |= testsupport::sameColor(c, Color::rgb(0, 0, 1), 0.02);
    }
  }
  EXPECT_TRUE(sawBlue);
}

TEST(TextFramesetterTest, DrawingFollowsTheContextsFontSmoothing) {
  TextFramesetter setter(pageStyle(20, 0, 0), 200);
  const TextFrame frame = setter.createFrame("永和九年", 100);

  // Counts pixels that are neither paper nor ink, and the ink's columns.
  struct Ink {
    // left starts very large and right at -1, so the first inked pixel sets both.
    int partial = 0, left = 1 << 30, right = -1;
  };
  auto draw = [&](bool smooth) {
    Bitmap bitmap(Size{120, 40}, 1);
    bitmap.clear(Color::white());
    {
      Context context(bitmap);
      context.setShouldSmoothFonts(smooth);
      frame.draw(context, Point{10, 5});
    }
    Ink ink;
    for (int y = 0; y < bitmap.pixelHeight(); ++y)
      for (int x = 0; x < bitmap.pixelWidth(); ++x) {
        // The ink is black on white, so the red channel alone gives coverage: above 0.99 is paper,
        // and between 0.01 and 0.99 is a partial edge pixel.
        const double level = bitmap.pixelAt(x, y).red;
        if (level > 0.99) continue;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        if (level > 0.01) ++ink.partial;
      }
    return ink;
  };
  const Ink smooth = draw(true), sharp = draw(false);
  // Smoothing must leave more than 20 grey edge pixels; without it every inked pixel is fully
  // dark.
  EXPECT_GT(smooth.partial, 20);
  EXPECT_EQ(sharp.partial, 0);
  // The same glyphs at the same places: only their edges differ.
  EXPECT_NEAR(sharp.left, smooth.left, 1);
  EXPECT_NEAR(sharp.right, smooth.right, 1);
}

// Lines shaped ahead draw exactly the pixels of lines shaped at their draw,
// and are shaped once: a frame drawn in another smoothing draws as that
// smoothing asks (DrawingFollowsTheContextsFontSmoothing).
TEST(TextFramesetterTest, LinesShapedAheadDrawTheSamePixelsAsLinesShapedAtTheirDraw) {
  TextFramesetter setter(pageStyle(20, 10, 8), 200);
  const std::string text = "永和九年，岁在癸丑。\n\n暮春之初，会于会稽山阴之兰亭，修禊事也。";
  const TextFrame ahead = setter.createFrame(text, 200);
  const TextFrame atDraw = setter.createFrame(text, 200);
  ASSERT_GE(ahead.lines().size(), 3u);

  // A new frame starts unshaped. shapeLines returns an amount equal to the sum of its lines'
  // lengths, and a second call finds nothing left to shape.
  EXPECT_FALSE(ahead.hasShapedLines());
  std::size_t drawn = 0;
  for (const TextLine& line : ahead.lines()) drawn += line.length;
  EXPECT_EQ(ahead.shapeLines(), drawn);
  EXPECT_TRUE(ahead.hasShapedLines());
  EXPECT_EQ(ahead.shapeLines(), 0u);

  auto draw = [](const TextFrame& frame) {
    Bitmap bitmap(Size{220, 220}, 2);
    bitmap.clear(Color::white());
    Context context(bitmap);
    frame.draw(context, Point{10, 10});
    return bitmap;
  };
  // atDraw is shaped while it draws; ahead, already shaped, must not shape again.
  const Bitmap a = draw(ahead), b = draw(atDraw);
  EXPECT_TRUE(atDraw.hasShapedLines());
  EXPECT_EQ(ahead.shapeLines(), 0u);
  int inked = 0;
  for (int y = 0; y < a.pixelHeight(); ++y) {
    for (int x = 0; x < a.pixelWidth(); ++x) {
      // Pixels must match exactly, with no tolerance.
      ASSERT_EQ(a.pixelAt(x, y), b.pixelAt(x, y)) << x << "," << y;
      inked += a.pixelAt(x, y) != Color::white();
    }
  }
  // More than 500 inked pixels keep a pair of blank bitmaps from passing.
  EXPECT_GT(inked, 500);
}
