// The web-view reader's text in the reading styles.
#include <gtest/gtest.h>

#include "reader/ReadStyle.h"
#include "reader/WebChapter.h"
#include "tests/reader/WebReaderBench.h"

using testsupport::WebReaderBench;

namespace {

graphics::Color paragraphColor(WebReaderBench& bench) {
  const auto& layout = bench.reader->webView()->documentLayout();
  return layout.paragraphs().at(1).look().color;  // the first is the title, outside every paragraph
}

}  // namespace

// Every style keeps the template's #333333 but the night style, whose ground
// it cannot be read on: there the paragraphs take the style's own text
// colour, as the paged reader's pages do.
TEST(WebReaderStyle, ParagraphsTakeTheNightStylesTextColourAndOnlyThat) {
  for (int32_t style = 0; style < ReadStyle::kStyleCount; ++style) {
    const std::string expected = style == ReadStyle::kNightStyleIndex ? "#555555" : "#333333";
    EXPECT_EQ(webParagraphColor(style), expected) << style;
    EXPECT_NE(chapterDocument("　　x\n", 17, 320, 390, webParagraphColor(style)).find("color:" + expected + ";"),
              std::string::npos);
  }
  EXPECT_EQ(ReadStyle::getAllStyles()[ReadStyle::kNightStyleIndex]->textColor(), graphics::Color::darkGray());
}

// Choosing the night style, or leaving it, loads the chapter again in its
// colour at the page shown; a change between two day styles loads nothing.
TEST(WebReaderStyle, TheChapterTakesTheNewColourAtThePageShown) {
  testsupport::TestWorld world;
  testsupport::ScopedDevice device("phone");
  WebReaderBench bench(world);
  auto& reader = *bench.reader;
  const graphics::Color day = graphics::Color::rgb(0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0);
  EXPECT_EQ(paragraphColor(bench), day);
  reader.gotoPageInCurrentSpine(2);
  bench.settle();

  const struct {
    int32_t style;
    graphics::Color color;
    bool reloads;
  } steps[] = {{ReadStyle::kNightStyleIndex, graphics::Color::darkGray(), true}, {3, day, true}, {1, day, false}};
  for (const auto& step : steps) {
    const ui::web::DocumentLayout* before = &reader.webView()->documentLayout();
    UserProfile::setUserReadStyleIndex(step.style);
    reader.changeReadingMode();
    bench.settle();
    EXPECT_EQ(paragraphColor(bench), step.color) << step.style;
    EXPECT_EQ(&reader.webView()->documentLayout() != before, step.reloads) << step.style;
    EXPECT_EQ(reader.currIndex(), 2) << step.style;
    EXPECT_EQ(bench.scrollOffset(), 2 * 320) << step.style;
  }
}

// The page lies on the stored style's paper from the moment the reader opens.
TEST(WebReaderStyle, TheReaderOpensOnTheStoredStylesPaper) {
  testsupport::TestWorld world;
  testsupport::ScopedDevice device("phone");
  for (const auto& [style, paper] : {std::pair{0, "bg_01.png"}, {3, "bg_04.png"}, {ReadStyle::kNightStyleIndex, "bg_08.png"}}) {
    UserProfile::setUserReadStyleIndex(style);
    WebReaderBench bench(world);
    EXPECT_EQ(bench.window->backgroundColor().patternImage(), graphics::Image::named(paper)) << style;
  }
}
