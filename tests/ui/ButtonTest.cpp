/*
 * Exercises Button through touches in a TouchScene and through direct calls: per-state titles,
 * colours and images with fallback to the normal state, highlight tracking while the finger moves,
 * disabled buttons, content alignment and insets, title resizing, and the darkening of a pressed
 * background. The helper makes one-colour images so the image in use can be told apart.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchDriver.h"

using namespace ui;
using graphics::Color;
using graphics::Image;
using graphics::Rect;

namespace {

Image solidImage(double width, double height, Color color) {
  graphics::Bitmap bitmap({width, height}, 2);
  // The whole bitmap is filled with one colour before it becomes an Image.
  graphics::Context(bitmap).fillRect({0, 0, width, height}, color);
  return Image::fromBitmap(bitmap);
}

}  // namespace

TEST(Button, EachStateShowsItsOwnValuesOrThoseOfTheNormalState) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  auto button = std::make_shared<Button>(Rect(20, 20, 120, 40));
  scene.root->addSubview(button);
  const Image normalBackground = solidImage(10, 10, Color::rgb(0, 0, 1));
  const Image selectedBackground = solidImage(10, 10, Color::rgb(0, 1, 0));
  // Normal state gets a title and a background; highlighted gets only a title colour; selected
  // gets its own title and background, so each press below shows which values fall back.
  button->setTitle("阅 读");
  button->setTitleColor(Color::black(), ControlStates::highlighted);
  button->setBackgroundImage(normalBackground);
  button->setBackgroundImage(selectedBackground, ControlStates::selected);
  button->setTitle("已选", ControlStates::selected);

  EXPECT_EQ(button->titleLabel()->text(), "阅 读");
  EXPECT_EQ(button->titleLabel()->textColor(), Color::white());  // the custom kind's default
  // A press without release holds the highlighted state, so its values can be read.
  scene.press({80, 40});
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_EQ(button->currentTitle(), "阅 读");  // nothing of its own: the normal title
  EXPECT_EQ(button->titleLabel()->textColor(), Color::black());
  EXPECT_EQ(button->currentBackgroundImage(), normalBackground);
  scene.release({80, 40});
  // Releasing brings back the normal title colour.
  EXPECT_EQ(button->titleLabel()->textColor(), Color::white());

  button->setSelected(true);
  EXPECT_EQ(button->titleLabel()->text(), "已选");
  EXPECT_EQ(button->currentBackgroundImage(), selectedBackground);
  button->setEnabled(false);  // selected and disabled: the selected values still apply
  EXPECT_EQ(button->currentBackgroundImage(), selectedBackground);
  button->setSelected(false);
  EXPECT_EQ(button->currentTitle(), "阅 读");
  // Unselecting returns title and background to the normal state's values.
  EXPECT_EQ(button->currentBackgroundImage(), normalBackground);
}

TEST(Button, HighlightedOnlyWhilePressedWithTheFingerInside) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  auto button = std::make_shared<Button>(Rect(20, 20, 120, 40));
  scene.root->addSubview(button);
  int taps = 0;
  button->addTarget({}, "tapped", [&](Control&) { ++taps; }, ControlEvent::touchUpInside);

  scene.press({80, 40});
  EXPECT_TRUE(button->isHighlighted());
  // Dragging outside drops the highlight while the finger is still down.
  scene.move({80, 200});
  EXPECT_FALSE(button->isHighlighted());
  scene.release({80, 200});
  EXPECT_FALSE(button->isHighlighted());
  // Releasing outside sends no touchUpInside, so no tap is counted.
  EXPECT_EQ(taps, 0);

  scene.tap({80, 40});
  EXPECT_EQ(taps, 1);
}

TEST(Button, ADisabledButtonSendsNothing) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  auto button = std::make_shared<Button>(Rect(20, 20, 120, 40));
  scene.root->addSubview(button);
  int events = 0;
  // Registered for every event, so any event sent at all would be counted.
  button->addTarget({}, "any", [&](Control&) { ++events; }, ControlEvent::allEvents);
  button->setEnabled(false);
  scene.press({80, 40});
  // A disabled button does not even highlight on press.
  EXPECT_FALSE(button->isHighlighted());
  scene.release({80, 40});
  EXPECT_EQ(events, 0);
}

TEST(Button, ContentAlignmentPlacesImageAndTitleTogether) {
  testsupport::TestWorld world;
  auto button = std::make_shared<Button>(Rect(0, 0, 200, 44));
  button->setTitle("全部");
  button->setImage(solidImage(20, 10, Color::black()));
  button->layoutIfNeeded();
  const Rect image = button->imageView()->frame();
  const Rect title = button->titleLabel()->frame();
  EXPECT_EQ(image.size, (graphics::Size{20, 10}));
  EXPECT_GT(title.width(), 0);
  // The title starts where the image ends.
  EXPECT_DOUBLE_EQ(title.minX(), image.maxX());  // the title follows the image
  // The image and title are centred as one block: the middle of image start and title end sits at
  // 100 in a 200-wide button.
  EXPECT_NEAR((image.minX() + title.maxX()) / 2, 100, 1);  // centred together
  // Both are centred vertically in the 44-high button.
  EXPECT_NEAR(image.midY(), 22, 0.5);
  EXPECT_NEAR(title.midY(), 22, 0.5);

  button->setContentHorizontalAlignment(ContentHorizontalAlignment::right);
  button->setContentVerticalAlignment(ContentVerticalAlignment::top);
  button->layoutIfNeeded();
  // Right alignment puts the title end at the button's right edge, and top alignment puts the
  // image at y = 0.
  EXPECT_NEAR(button->titleLabel()->frame().maxX(), 200, 1);
  EXPECT_DOUBLE_EQ(button->imageView()->frame().minY(), 0);

  button->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
  button->setContentEdgeInsets({0, 8, 0, 0});
  button->layoutIfNeeded();
  // The left inset of 8 is where left-aligned content now starts.
  EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), 8);
}

TEST(Button, ANewTitleFontResizesTheTitle) {
  testsupport::TestWorld world;
  auto button = std::make_shared<Button>(Rect(0, 0, 300, 60));
  button->setTitle("搜索");
  button->layoutIfNeeded();
  const double before = button->titleLabel()->frame().width();
  button->titleLabel()->setFont(graphics::Font::boldSystemFont(30));
  button->layoutIfNeeded();
  // Layout after a font change must resize the label, not keep the old width; going to a 30-point
  // bold font makes it more than one and a half times as wide.
  EXPECT_GT(button->titleLabel()->frame().width(), before * 1.5);
}

TEST(Button, APressedButtonWithoutAHighlightedImageDarkensItsOwn) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  scene.window->setBackgroundColor(Color::white());
  auto button = std::make_shared<Button>(Rect(0, 0, 100, 40));
  button->setBackgroundImage(solidImage(10, 10, Color::rgb(0.8, 0.8, 0.8)));
  scene.root->addSubview(button);
  // Red is read at the button's centre, where the grey background image is drawn.
  const double before = scene.window->render().colorAt({50, 20}).red;
  button->setHighlighted(true);
  const double pressed = scene.window->render().colorAt({50, 20}).red;
  EXPECT_NEAR(before, 0.8, 0.02);
  // Without a highlighted image of its own, the pressed button draws its normal background darker.
  EXPECT_LT(pressed, 0.7);
  button->setAdjustsImageWhenHighlighted(false);
  // With the adjustment turned off, the still-highlighted button draws its background unchanged.
  EXPECT_NEAR(scene.window->render().colorAt({50, 20}).red, 0.8, 0.02);
}
