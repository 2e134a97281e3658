#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLines.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"
#include "tests/support/PixelComparison.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TestViews.h"

namespace {

using graphics::Color;
using graphics::Fill;
using graphics::Rect;
using ui::View;
using ui::Window;

// Draws a line of text and, below it, a few shapes, none over another, all
// in one colour; counts its draws.
class LetteringView : public View {
 public:
  LetteringView(const Rect& frame, Color color) : View(frame), color_(color) {}

  void draw(graphics::Context& context, const Rect&) override {
    ++draws;
    graphics::drawTextLine(context, "听雨书铺 Ink 1/7", graphics::Font::systemFont(15), color_, {6, 2});
    context.setFillColor(color_);
    context.fillEllipse({8, 32, 23, 17});
    context.fillRect({40, 33.5, 30, 0.5});
    context.fillRoundedRect({80, 30, 35, 20}, 6);
  }

  int draws = 0;

 private:
  Color color_;
};

// A tile of two colours, pixel for pixel at two pixels a point.
graphics::Image stripedTile() {
  graphics::Bitmap tile(graphics::Size{3, 2}, 2);
  {
    graphics::Context context(tile);
    context.fillRect({0, 0, 3, 2}, Fill(Color::rgb(0.96, 0.93, 0.85)));
    context.fillRect({1, 0, 1, 2}, Fill(Color::rgb(0.9, 0.86, 0.8)));
  }
  return graphics::Image::fromBitmap(tile);
}

// A window of the view alone on white.
std::shared_ptr<Window> windowShowing(std::shared_ptr<View> view) {
  auto window = std::make_shared<Window>(Rect{0, 0, 160, 80});
  window->setBackgroundColor(Color::white());
  window->addSubview(std::move(view));
  return window;
}

}  // namespace

// A view that keeps only how much of each pixel its drawing covers shows
// exactly what the same drawing in the ink's colour shows, over any
// background, wherever it lands and with any alpha.
TEST(Ink, ShowsAsTheSameDrawingInTheInksColour) {
  testsupport::TestWorld world;
  struct Case {
    const char* name;
    Color ink;
    Fill background;
    Rect frame;
    double alpha;
  };
  const Color darkGray = Color::darkGray(), blue = uitest::kBlue;
  const Case cases[] = {
      {"black on paper", Color::black(), Fill::pattern(stripedTile()), {10, 10, 130, 60}, 1},
      {"dark grey on paper", darkGray, Fill::pattern(stripedTile()), {10, 10, 130, 60}, 1},
      {"blue on a plain colour", blue, Fill(Color::rgb(0.2, 0.8, 0.4)), {10, 10, 130, 60}, 1},
      {"on nothing", darkGray, Fill(), {10, 10, 130, 60}, 1},
      {"half a point off", Color::black(), Fill::pattern(stripedTile()), {10.5, 9.5, 130, 60}, 1},
      {"translucent", blue, Fill::pattern(stripedTile()), {10, 10, 130, 60}, 0.6},
      {"translucent on nothing", darkGray, Fill(), {10, 10, 130, 60}, 0.6},
      {"translucent on nothing, half a point off", blue, Fill(), {10.5, 10, 130, 60}, 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto inked = std::make_shared<LetteringView>(c.frame, Color::black());
    inked->setInk(c.ink);
    auto coloured = std::make_shared<LetteringView>(c.frame, c.ink);
    for (const auto& view : {inked, coloured}) {
      view->setBackgroundColor(c.background);
      view->setAlpha(c.alpha);
    }
    auto window = windowShowing(inked);
    const graphics::Bitmap shown = window->render();
    ASSERT_NE(inked->layer().backing(), nullptr);
    EXPECT_EQ(inked->layer().backing()->format(), graphics::PixelFormat::coverage);
    EXPECT_EQ(testsupport::pixelDifference(shown, windowShowing(coloured)->render()), "");
    auto bare = std::make_shared<View>(c.frame);
    bare->setBackgroundColor(c.background);
    bare->setAlpha(c.alpha);
    EXPECT_NE(testsupport::pixelDifference(shown, windowShowing(bare)->render()), "") << "the drawing shows";
  }
}

// The colour can change without a draw; a view drawn again shows the same;
// taking the ink away (or giving one) draws the view again once, in the
// other form.
TEST(Ink, ANewColourShowsWithoutDrawingAndTheFormChangesWithOneDraw) {
  testsupport::TestWorld world;
  auto view = std::make_shared<LetteringView>(Rect{10, 10, 130, 60}, Color::black());
  view->setInk(uitest::kRed);
  view->setOpaque(true);  // its background is: the drawing still starts on a clear surface
  view->setBackgroundColor(Color::white());
  auto window = windowShowing(view);
  window->render();
  ASSERT_EQ(view->draws, 1);

  view->setInk(uitest::kBlue);
  const graphics::Bitmap blue = window->render();
  EXPECT_EQ(view->draws, 1);
  EXPECT_EQ(view->layer().backing()->format(), graphics::PixelFormat::coverage);
  auto blueDrawing = std::make_shared<LetteringView>(Rect{10, 10, 130, 60}, uitest::kBlue);
  EXPECT_EQ(testsupport::pixelDifference(blue, windowShowing(blueDrawing)->render()), "");
  // Drawn again into the same surface, the coverage starts afresh.
  view->setNeedsDisplay();
  EXPECT_EQ(testsupport::pixelDifference(window->render(), blue), "");
  EXPECT_EQ(view->draws, 2);

  view->setOpaque(false);  // in full colour its drawing would have to paint every point
  view->setInk(std::nullopt);
  const graphics::Bitmap black = window->render();
  EXPECT_EQ(view->draws, 3);
  EXPECT_EQ(view->layer().backing()->format(), graphics::PixelFormat::color);
  auto blackDrawing = std::make_shared<LetteringView>(Rect{10, 10, 130, 60}, Color::black());
  EXPECT_EQ(testsupport::pixelDifference(black, windowShowing(blackDrawing)->render()), "");

  view->setInk(uitest::kGreen);
  window->render();
  EXPECT_EQ(view->draws, 4);
  EXPECT_EQ(view->layer().backing()->format(), graphics::PixelFormat::coverage);
}

// An inked view declared opaque covers what lies beneath it with its
// background; without a background there is nothing opaque to cover with.
TEST(Ink, AnOpaqueInkedViewCoversWithItsBackground) {
  testsupport::TestWorld world;
  struct Case {
    const char* name;
    bool opaque;
    Fill background;
    bool covers;
  };
  const Case cases[] = {
      {"opaque on paper", true, Fill::pattern(stripedTile()), true},
      {"opaque on a colour", true, Fill(Color::white()), true},
      {"opaque on nothing", true, Fill(), false},
      {"not opaque, on paper", false, Fill::pattern(stripedTile()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = std::make_shared<Window>(Rect{0, 0, 160, 80});
    auto view = std::make_shared<LetteringView>(Rect{0, 0, 160, 80}, Color::black());
    view->setInk(Color::black());
    view->setOpaque(c.opaque);
    view->setBackgroundColor(c.background);
    window->addSubview(view);
    graphics::Bitmap target = window->render();
    graphics::Context context(target);
    EXPECT_EQ(ui::compositor::coversOpaquely(context, *window), c.covers);
  }
}
