/*
 * Tests BlurredInfoPanel: it covers a view with a blurred snapshot plus a card holding a title and
 * message, fades in, closes on any tap, and fades out before leaving its superview. The fixture
 * window holds a full-screen button that counts presses, so a tap reaching the view beneath would
 * show as a press. blur is tested on its own against a two-colour bitmap.
 */
#include <gtest/gtest.h>

#include "components/BlurredInfoPanel.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using graphics::Color;
using graphics::Rect;

namespace {

struct PanelTest : ::testing::Test {
  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::View> screen = std::make_shared<ui::View>(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>(Rect(0, 0, 320, 480));
  int pressed = 0;

  PanelTest() {
    button->addTarget(std::weak_ptr<void>(), "press", [this](ui::Control&) { ++pressed; },
                      ui::ControlEvent::touchUpInside);
    screen->addSubview(button);
    window->setRootView(screen);
    window->makeKeyAndVisible();
  }

  // Collects debugText depth first, each view's own text before its subviews', which yields the
  // title and then the message.
  std::vector<std::string> textsOn(const ui::View& view) {
    std::vector<std::string> texts;
    if (!view.debugText().empty()) texts.push_back(view.debugText());
    for (auto& sub : view.subviews()) {
      for (auto& text : textsOn(*sub)) texts.push_back(text);
    }
    return texts;
  }
};

}  // namespace

TEST_F(PanelTest, ShowsTheTitleAndMessageOverTheViewAndATapAnywhereClosesIt) {
  // A tap on the card's centre and one on a corner of the backdrop must both close the panel.
  for (graphics::Point tap : {graphics::Point{160, 240}, graphics::Point{5, 5}}) {
    auto panel = BlurredInfoPanel::showOver(screen, "《青石渡》简介", "渡口的故事。");
    window->layoutIfNeeded();
    EXPECT_EQ(panel->superview(), screen.get());
    EXPECT_EQ(panel->frame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(textsOn(*panel), (std::vector<std::string>{"《青石渡》简介", "渡口的故事。"}));
    const Rect card = panel->card()->frame();
    EXPECT_TRUE(card.minX() >= 0 && card.minY() >= 0 && card.maxX() <= 320 && card.maxY() <= 480) << card.minY();
    EXPECT_LT(panel->presentationState().alpha, 1.0) << "fades in";
    world.advance(1);
    EXPECT_EQ(panel->presentationState().alpha, 1.0);

    ui::TouchInjector(*window).tap(tap);
    EXPECT_FALSE(panel->isShowing());
    EXPECT_EQ(panel->superview(), screen.get()) << "still fading out";
    world.advance(1);
    EXPECT_EQ(panel->superview(), nullptr);
  }
  EXPECT_EQ(pressed, 0) << "the view beneath never saw the taps";
}

TEST_F(PanelTest, TheBackdropIsABlurredPictureOfTheView) {
  // The black view covers x 0 to 160. The blurred backdrop should therefore be dark at x 40, light
  // at x 280 and in between at the x 160 boundary.
  auto half = std::make_shared<ui::View>(Rect(0, 0, 160, 480));
  half->setBackgroundColor(Color::black());
  button->addSubview(half);
  // The window is drawn before the panel opens, so the snapshot has the black half to capture.
  window->displayIfNeeded();
  auto panel = BlurredInfoPanel::showOver(screen, "t", "m");
  const graphics::Image& backdrop = panel->backdrop()->image();
  ASSERT_FALSE(backdrop.isEmpty());
  EXPECT_EQ(backdrop.size(), graphics::Size(320, 480));
  graphics::Bitmap look(backdrop.size(), backdrop.scale());
  graphics::Context(look).drawImage(backdrop, graphics::Point{0, 0});
  EXPECT_LT(look.colorAt({40, 240}).red, 0.05) << "black far from the edge";
  EXPECT_GT(look.colorAt({280, 240}).red, 0.95) << "white far from the edge";
  const double atEdge = look.colorAt({160, 240}).red;
  EXPECT_GT(atEdge, 0.2);
  EXPECT_LT(atEdge, 0.8);
}

TEST(BlurredInfoPanelBlur, SoftensEdgesAndLeavesEvenAreasAsTheyWere) {
  // A 40 by 10 bitmap, red in columns 0 to 19 and white in 20 to 39. Red and white share a red
  // channel of 1, so blurring only changes green and blue, which is why mixed.red stays 1.0.
  graphics::Bitmap bitmap({40, 10}, 1);
  {
    graphics::Context context(bitmap);
    context.fillRect({0, 0, 40, 10}, graphics::Fill(Color::white()));
    context.fillRect({0, 0, 20, 10}, graphics::Fill(Color::rgb(1, 0, 0)));
  }
  graphics::Bitmap untouched = bitmap;
  // Radius 0 must leave column 19, next to the boundary, pure red.
  BlurredInfoPanel::blur(untouched, 0);
  EXPECT_EQ(untouched.pixelAt(19, 5), Color::rgb(1, 0, 0));

  BlurredInfoPanel::blur(bitmap, 3);
  EXPECT_EQ(bitmap.pixelAt(0, 5), Color::rgb(1, 0, 0)) << "the edge of the picture stands for itself";
  EXPECT_EQ(bitmap.pixelAt(39, 9), Color::white());
  const Color mixed = bitmap.pixelAt(19, 5);
  EXPECT_EQ(mixed.red, 1.0);
  EXPECT_GT(mixed.green, 0.2);
  EXPECT_LT(mixed.green, 0.8);
  EXPECT_EQ(bitmap.pixelAt(19, 0), mixed) << "columns blur alike";
}

TEST_F(PanelTest, ALongMessageScrollsInsideACardThatFitsTheView) {
  std::string message;
  // 800 characters far exceed the card, so its height is capped at the view height less
  // kCardMargin on each side, and the text must scroll.
  for (int i = 0; i < 800; ++i) message += "字";
  auto panel = BlurredInfoPanel::showOver(screen, "长", message);
  window->layoutIfNeeded();
  const Rect card = panel->card()->frame();
  EXPECT_EQ(card.height(), 480 - 2 * BlurredInfoPanel::kCardMargin);
  std::shared_ptr<ui::ScrollView> scroller;
  for (auto& sub : panel->card()->subviews()) {
    if (auto s = std::dynamic_pointer_cast<ui::ScrollView>(sub)) scroller = s;
  }
  ASSERT_TRUE(scroller);
  EXPECT_GT(scroller->contentSize().height, scroller->frame().height());
}
