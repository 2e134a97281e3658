#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"
#include "reader/JJChapter.h"
#include "reader/JJTextView.h"
#include "reader/PageDrawing.h"
#include "reader/ReadStyle.h"
#include "reader/UserProfile.h"
#include "tests/support/PixelComparison.h"
#include "tests/support/TestEnvironment.h"

using graphics::Rect;

namespace {

struct FakeReader : JJTextViewController {
  std::unique_ptr<JJChapter> chapter;
  int told = 0;
  int* calls = nullptr;  // outlives the reader, for a test that lets it go
  JJChapter* detailItem() const override {
    if (calls) ++*calls;
    return chapter.get();
  }
  void textViewDidLoaded() override {
    ++told;
    if (calls) ++*calls;
  }
};

double luminance(const graphics::Color& c) { return 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue; }

// The darkest pixel of rows [y0, y1) in pixels.
double darkestInRows(const graphics::Bitmap& b, int y0, int y1) {
  double darkest = 1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < b.pixelWidth(); ++x) darkest = std::min(darkest, luminance(b.pixelAt(x, y)));
  return darkest;
}

class JJTextViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserProfile::resetForLaunch();
    window->setRootView(root);
    root->addSubview(page);
    page->setController(reader);
  }
  void TearDown() override { UserProfile::resetForLaunch(); }

  testsupport::TestWorld world;
  testsupport::ScopedDevice phone{"phone"};
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect(0, 0, 320, 480));
  std::shared_ptr<JJTextView> page = std::make_shared<JJTextView>(Rect(0, 0, 320, 480));
  std::shared_ptr<FakeReader> reader = std::make_shared<FakeReader>();
};

}  // namespace

TEST_F(JJTextViewTest, BuiltInBookPageHasItsPatternAndNoInkAboveTheTextTop) {
  reader->chapter = std::make_unique<JJChapter>(
      (foundation::bundleDirectory() / "epubs" / "青石渡" / "chapter01.txt").string());
  const graphics::Bitmap shot = window->render(2);
  ASSERT_TRUE(shot.writePNG("reader-page-phone.png"));  // in the build tree, to look at
  EXPECT_EQ(reader->told, 1);
  EXPECT_GT(reader->chapter->estimatedPages(), 1u);

  // The background is the first style's paper tile, repeated from the top left.
  const graphics::Image paper = graphics::Image::named("bg_01.png");
  ASSERT_FALSE(paper.isEmpty());
  graphics::Bitmap expected(graphics::Size{32, 32}, 2);
  {
    graphics::Context context(expected);
    context.fillRect(Rect(0, 0, 32, 32), graphics::Fill::pattern(paper));
  }
  const graphics::Color tile = expected.pixelAt(3, 3);
  const graphics::Color drawn = shot.pixelAt(3, 3);
  EXPECT_NEAR(drawn.red, tile.red, 0.02);
  EXPECT_NEAR(drawn.green, tile.green, 0.02);
  EXPECT_NEAR(drawn.blue, tile.blue, 0.02);

  // Text ink: none above y = 30 points (60 pixels), plenty just below it.
  EXPECT_GT(darkestInRows(shot, 0, 60), 0.6);
  EXPECT_LT(darkestInRows(shot, 60, 120), 0.3);
}

TEST_F(JJTextViewTest, WithoutAChapterOnlyTheBackgroundAndNoCall) {
  const graphics::Bitmap shot = window->render(2);
  EXPECT_EQ(reader->told, 0);
  EXPECT_GT(darkestInRows(shot, 0, shot.pixelHeight()), 0.6);
}

TEST_F(JJTextViewTest, AReaderThatHasGoneIsNeverCalled) {
  // A reader with a chapter to show, let go by everyone but the page view: a view
  // that kept it alive or reached it after its end would draw text and call it.
  int calls = 0;
  reader->chapter = std::make_unique<JJChapter>(
      (foundation::bundleDirectory() / "epubs" / "青石渡" / "chapter01.txt").string());
  reader->calls = &calls;
  std::weak_ptr<FakeReader> watched = reader;
  reader.reset();
  const graphics::Bitmap shot = window->render(2);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(calls, 0);
  EXPECT_GT(darkestInRows(shot, 0, shot.pixelHeight()), 0.6);
}

// A tablet's page keeps its text as the view's ink, a byte a pixel, over the
// style's paper as its background, and shows exactly the page a surface of
// the paper with the text drawn on it in the chapter's colour shows, in a
// day style and in the night style alike. A phone's page stays in full colour.
TEST(JJTextViewDevices, ATabletPageKeepsItsTextAsInkAndShowsAsInFullColour) {
  struct Case {
    const char* device;
    int32_t style;
    graphics::PixelFormat format;
  };
  for (const Case& c : {Case{"tablet", 0, graphics::PixelFormat::coverage},
                        Case{"tablet", ReadStyle::kNightStyleIndex, graphics::PixelFormat::coverage},
                        Case{"phone", ReadStyle::kNightStyleIndex, graphics::PixelFormat::color}}) {
    SCOPED_TRACE(testing::Message() << c.device << ", style " << c.style);
    testsupport::TestWorld world;
    testsupport::ScopedDevice device{c.device};
    UserProfile::resetForLaunch();
    UserProfile::setUserReadStyleIndex(c.style);
    const auto info = foundation::Device::current();
    const Rect whole(0, 0, info.screenWidth, info.screenHeight);
    auto window = std::make_shared<ui::Window>(whole);
    auto page = std::make_shared<JJTextView>(whole);
    auto reader = std::make_shared<FakeReader>();
    reader->chapter = std::make_unique<JJChapter>(
        (foundation::bundleDirectory() / "epubs" / "青石渡" / "chapter01.txt").string());
    page->setController(reader);
    window->addSubview(page);
    const graphics::Bitmap shot = window->render(2);
    ASSERT_NE(page->layer().backing(), nullptr);
    EXPECT_EQ(page->layer().backing()->format(), c.format);
    ASSERT_TRUE(reader->chapter->contentsAttributes());
    EXPECT_EQ(reader->chapter->contentsAttributes()->color, ReadStyle::current().textColor());

    graphics::Bitmap expected(whole.size, 2);
    {
      graphics::Context context(expected);
      context.fillRect(whole, graphics::Fill::pattern(graphics::Image::named(ReadStyle::current().backgroundImg())));
      ASSERT_NE(drawChapterPage(context, *reader->chapter, 0, whole.size), nullptr);
    }
    EXPECT_EQ(testsupport::pixelDifference(shot, expected), "");
    UserProfile::resetForLaunch();
  }
}
