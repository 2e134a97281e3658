/*
 * Tests how Label fits text into its frame and how TextView draws text. The helpers split UTF-8
 * text into characters, so the checks count characters rather than bytes. The truncation checks
 * rebuild the expected text from the source characters and the mark, then measure it with the same
 * font to show it fits and that one more character would not. Other tests cover several lines,
 * font shrinking, sizing and drawn pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Font;
using graphics::Rect;

namespace {

// The one-character mark that truncated text carries, put where text was cut.
const std::string kMark = "\u2026";
const std::string kLatin = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// A multi-byte sample that contains a space and a full-width comma, run alongside the Latin one.
const std::string kChinese = "第十二章 风起青萍之末，浪成微澜之间";

// rfind at position 0 can match only at the start, which makes it a starts-with test.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& s, const std::string& suffix) {
  // Comparing the sizes first keeps s.size() - suffix.size() from wrapping around when the suffix
  // is longer.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The UTF-8 characters of a string.
std::vector<std::string> characters(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    // A character is a lead byte followed by its continuation bytes, which match 10xxxxxx ((b &
    // 0xC0) == 0x80). An ASCII letter gives n = 1, and a three-byte character gives n = 3.
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Joins characters in the half-open range [from, to).
std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += parts[i];
  return out;
}

// Makes a one-line label 21 points tall with a 15-point system font and the given width and break
// mode.
std::shared_ptr<Label> labelOf(const std::string& text, double width, LineBreakMode mode) {
  auto label = std::make_shared<Label>(Rect(0, 0, width, 21));
  label->setFont(Font::systemFont(15));
  label->setText(text);
  label->setLineBreakMode(mode);
  return label;
}

}  // namespace

TEST(Label, TailAndHeadTruncationKeepAsMuchAsFits) {
  testsupport::TestWorld world;
  const Font font = Font::systemFont(15);
  for (const std::string& text : {kLatin, kChinese}) {
    const auto chars = characters(text);
    // Half the natural width forces a cut near the middle of each sample.
    const double width = font.measure(text).width * 0.5;

    const std::string tail = labelOf(text, width, LineBreakMode::tailTruncation)->displayedText();
    ASSERT_TRUE(endsWith(tail, kMark)) << tail;
    const std::size_t kept = characters(tail).size() - 1;
    // At half width more than two characters must survive, so an empty or trivial cut fails.
    ASSERT_GT(kept, 2u);
    EXPECT_EQ(tail, join(chars, 0, kept) + kMark);
    EXPECT_LE(font.measure(tail).width, width);
    // Together with the check above, this shows the cut is as late as it can be: kept characters
    // fit with the mark and kept + 1 do not.
    EXPECT_GT(font.measure(join(chars, 0, kept + 1) + kMark).width, width);  // one more would not fit

    const std::string head = labelOf(text, width, LineBreakMode::headTruncation)->displayedText();
    ASSERT_TRUE(startsWith(head, kMark)) << head;
    const std::size_t headKept = characters(head).size() - 1;
    // Head truncation keeps the last headKept characters after the mark.
    EXPECT_EQ(head, kMark + join(chars, chars.size() - headKept, chars.size()));
    EXPECT_LE(font.measure(head).width, width);
  }
}

// Twenty thousand characters check that a very long text is still cut at the exact point where it
// stops fitting in 100 points.
TEST(Label, AVeryLongTextIsCutJustWhereItStopsFitting) {
  testsupport::TestWorld world;
  std::string chapter;
  for (int i = 0; i < 20000; ++i) chapter += "风";
  auto label = labelOf(chapter, 100, LineBreakMode::tailTruncation);
  const std::string shown = label->displayedText();
  EXPECT_TRUE(endsWith(shown, kMark));
  EXPECT_LE(Font::systemFont(15).measure(shown).width, 100);
  EXPECT_GT(Font::systemFont(15).measure(shown + "风").width, 100);
}

TEST(Label, MiddleTruncationKeepsBothEnds) {
  testsupport::TestWorld world;
  const Font font = Font::systemFont(15);
  // The multi-byte sample is used without its space, because a space beside the cut is left out
  // (see below), which would break the exact rebuild of the shown text.
  for (const std::string& text : {kLatin, std::string("第十二章风起青萍之末，浪成微澜之间")}) {
    const auto chars = characters(text);
    const double width = font.measure(text).width * 0.6;
    const std::string shown = labelOf(text, width, LineBreakMode::middleTruncation)->displayedText();
    const auto shownChars = characters(shown);
    const auto cut = std::find(shownChars.begin(), shownChars.end(), kMark);
    ASSERT_NE(cut, shownChars.end()) << shown;
    const std::size_t head = cut - shownChars.begin();
    const std::size_t tail = shownChars.end() - cut - 1;
    // The kept characters are split evenly, and an odd one goes to the head: 9 kept gives head 5
    // and tail 4.
    EXPECT_TRUE(head == tail || head == tail + 1) << shown;
    EXPECT_EQ(shown, join(chars, 0, head) + kMark + join(chars, chars.size() - tail, chars.size()));
    EXPECT_LE(font.measure(shown).width, width);
    // At 60% width more than a third of the characters must remain.
    EXPECT_GT(head + tail, chars.size() / 3);
  }
  // A space beside the cut is left out.
  const std::string spaced = labelOf("ABCDE FGHIJ", Font::systemFont(15).measure("ABCDEF").width, LineBreakMode::tailTruncation)
                                 ->displayedText();
  // The width fits "ABCDEF", so the cut falls just after the space, and the mark must not follow a
  // space.
  EXPECT_EQ(spaced.find(" " + kMark), std::string::npos) << spaced;
}

TEST(Label, TextThatFitsIsShownWholeAndWrapModesClipInstead) {
  testsupport::TestWorld world;
  const double wide = Font::systemFont(15).measure(kChinese).width + 2;
  for (auto mode : {LineBreakMode::tailTruncation, LineBreakMode::middleTruncation, LineBreakMode::clip}) {
    // With 2 points to spare nothing is cut in any of these modes.
    EXPECT_EQ(labelOf(kChinese, wide, mode)->displayedText(), kChinese);
  }
  // Clip mode gives back the whole text even when it is far wider than 60 points; it does not add
  // a mark.
  EXPECT_EQ(labelOf(kLatin, 60, LineBreakMode::clip)->displayedText(), kLatin);
  // One line with word wrap: the first wrapped line, no mark.
  const std::string first = labelOf("alpha beta gamma delta", 90, LineBreakMode::wordWrap)->displayedText();
  // Argument order matters: this checks that first is a prefix of the whole text.
  EXPECT_TRUE(startsWith("alpha beta gamma delta", first)) << first;
  EXPECT_LT(first.size(), std::string("alpha beta gamma delta").size());
  EXPECT_EQ(labelOf("", 90, LineBreakMode::tailTruncation)->displayedText(), "");
}

TEST(Label, SeveralLinesStopAtTheLineLimitOrTheHeightAndCutTheLastOne) {
  testsupport::TestWorld world;
  const std::string text = kChinese + kChinese + kChinese;
  auto label = std::make_shared<Label>(Rect(0, 0, 120, 400));
  label->setFont(Font::systemFont(15));
  label->setText(text);
  label->setNumberOfLines(2);
  // 120 points wide and 400 tall with a limit of 2, so the line limit, not the height, stops the
  // text.
  const auto lines = label->displayedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(startsWith(text, lines[0]));
  EXPECT_TRUE(endsWith(lines[1], kMark));

  label->setLineBreakMode(LineBreakMode::middleTruncation);
  const auto middle = label->displayedLines();
  ASSERT_EQ(middle.size(), 2u);
  // With middle truncation the last line keeps the end of the whole text.
  EXPECT_TRUE(endsWith(middle[1], "澜之间")) << middle[1];  // the end of the whole text

  // No line limit: as many lines as the height holds.
  const double lineHeight = Font::systemFont(15).lineHeight();
  label->setNumberOfLines(0);
  label->setLineBreakMode(LineBreakMode::tailTruncation);
  label->setFrame(Rect(0, 0, 120, lineHeight * 3.5));
  // A height of 3.5 line heights holds 3 whole lines, and the partial fourth line is dropped.
  EXPECT_EQ(label->displayedLines().size(), 3u);
  label->setFrame(Rect(0, 0, 120, 1000));
  // At 1000 points every line fits, so no line carries the mark.
  EXPECT_FALSE(endsWith(label->displayedLines().back(), kMark));
  EXPECT_EQ(label->displayedText().find(kMark), std::string::npos);
}

TEST(Label, ShrinksItsFontToFitTheWidthDownToTheMinimum) {
  testsupport::TestWorld world;
  const Font font = Font::named("FZLanTingHeiS-R-GB", 15);
  const double natural = font.measure(kChinese).width;
  // The label is 85% of the natural width, so the 15-point text needs to shrink to fit.
  auto label = std::make_shared<Label>(Rect(0, 0, natural * 0.85, 21));
  label->setFont(font);
  label->setText(kChinese);
  label->setLineBreakMode(LineBreakMode::middleTruncation);
  label->setAdjustsFontSizeToFitWidth(true);
  const Font shrunk = label->displayedFont();
  EXPECT_LT(shrunk.pointSize(), 15);
  // The shrunk size stays at or above 12 points (15 × 0.8).
  EXPECT_GE(shrunk.pointSize(), 15 * 0.8);
  EXPECT_EQ(label->displayedText(), kChinese);  // shrunk, not cut
  EXPECT_LE(shrunk.measure(kChinese).width, natural * 0.85);

  label->setMinimumScaleFactor(0.9);  // not enough room at 90%: cut at the minimum
  // Fitting would need a scale below 0.85, under the 0.9 minimum, so the font stops at 15 × 0.9 =
  // 13.5 and the text is cut.
  EXPECT_DOUBLE_EQ(label->displayedFont().pointSize(), 13.5);
  EXPECT_NE(label->displayedText().find(kMark), std::string::npos);

  label->setAdjustsFontSizeToFitWidth(false);
  // Turning shrinking off brings back the label's own 15-point font.
  EXPECT_DOUBLE_EQ(label->displayedFont().pointSize(), 15);
}

TEST(Label, SizeThatFitsMeasuresOneLineOrWrapsWithinTheWidth) {
  testsupport::TestWorld world;
  auto label = std::make_shared<Label>(Rect(5, 6, 10, 10));
  label->setFont(Font::systemFont(15));
  label->setText(kChinese);
  label->sizeToFit();
  EXPECT_EQ(label->frame().origin, (graphics::Point{5, 6}));
  // sizeToFit keeps the origin and rounds the measured width up to a whole point.
  EXPECT_DOUBLE_EQ(label->frame().width(), std::ceil(Font::systemFont(15).measure(kChinese).width));
  EXPECT_EQ(label->displayedText(), kChinese);

  label->setNumberOfLines(0);
  const graphics::Size wrapped = label->sizeThatFits({100, 1000});
  EXPECT_LE(wrapped.width, 100);
  // With no line limit the text wraps inside 100 points onto more than two lines.
  EXPECT_GT(wrapped.height, 2 * Font::systemFont(15).lineHeight());
  label->setNumberOfLines(2);
  EXPECT_LT(label->sizeThatFits({100, 1000}).height, wrapped.height);
  label->setText("");
  // Empty text measures as zero in both dimensions.
  EXPECT_EQ(label->sizeThatFits({100, 1000}), (graphics::Size{0, 0}));
}

TEST(Label, DrawsItsTextCentredVerticallyInItsColour) {
  testsupport::TestWorld world;
  auto window = std::make_shared<Window>(Rect(0, 0, 200, 100));
  window->setBackgroundColor(graphics::Color::white());
  auto label = std::make_shared<Label>(Rect(0, 0, 200, 100));
  label->setText("■■■■");
  label->setTextColor(graphics::Color::rgb(1, 0, 0));
  label->setTextAlignment(TextAlignment::right);
  window->addSubview(label);
  // The window is rendered at scale 1, so bitmap coordinates equal points.
  const auto bitmap = window->render(1);
  auto redIn = [&](double x0, double x1, double y0, double y1) {
    for (double y = y0; y < y1; ++y)
      for (double x = x0; x < x1; ++x) {
        const auto c = bitmap.colorAt({x, y});
        // The loose thresholds accept anti-aliased red pixels while rejecting the white
        // background.
        if (c.red > 0.8 && c.green < 0.3) return true;
      }
    return false;
  };
  // Right alignment puts the text in x 120–200, and vertical centring puts it within y 40–60. The
  // other checks show nothing red in the left half or in the top and bottom 30 rows.
  EXPECT_TRUE(redIn(120, 200, 40, 60));  // right-aligned, at mid height
  EXPECT_FALSE(redIn(0, 100, 0, 100));
  EXPECT_FALSE(redIn(0, 200, 0, 30));
  EXPECT_FALSE(redIn(0, 200, 70, 100));
}

TEST(TextView, ShowsTextFromTheTopAndStaysReadOnly) {
  testsupport::TestWorld world;
  auto window = std::make_shared<Window>(Rect(0, 0, 100, 100));
  auto bubble = std::make_shared<TextView>(Rect(0, 0, 100, 100));
  bubble->setEditable(true);
  // Asking for editing is ignored; the view stays read-only.
  EXPECT_FALSE(bubble->isEditable());
  bubble->setBackgroundColor(graphics::Color::black());
  bubble->setTextColor(graphics::Color::white());
  bubble->setFont(Font::systemFont(17));
  bubble->setTextAlignment(TextAlignment::center);
  bubble->setText("3/10");
  window->addSubview(bubble);
  const auto bitmap = window->render(1);
  double whiteTop = 1e9, whiteLeft = 1e9, whiteRight = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (bitmap.pixelAt(x, y).green > 0.7) {
        whiteTop = std::min<double>(whiteTop, y);
        whiteLeft = std::min<double>(whiteLeft, x);
        whiteRight = std::max<double>(whiteRight, x);
      }
  // The text starts at the top inset and above y 20, so it is drawn from the top rather than
  // centred, while its horizontal middle is within 3 points of 50.
  EXPECT_GE(whiteTop, TextView::kDefaultTextInset.top);
  EXPECT_LT(whiteTop, 20);
  EXPECT_NEAR((whiteLeft + whiteRight) / 2, 50, 3);
}
