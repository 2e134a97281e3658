/*
 * Tests ImageView: it takes its image's size, places the image by content mode, shows a
 * highlighted image, lets touches through to the view beneath, and composes the image's own pixels
 * without a backing surface of its own. solidImage builds the one-colour images used here.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchDriver.h"

using namespace ui;
using graphics::Color;
using graphics::Image;
using graphics::Rect;

namespace {

// The bitmap is width by height points at two pixels a point, filled with one colour and wrapped
// as an Image.
Image solidImage(double width, double height, Color color) {
  graphics::Bitmap bitmap({width, height}, 2);
  graphics::Context(bitmap).fillRect({0, 0, width, height}, color);
  return Image::fromBitmap(bitmap);
}

const Color kRed = Color::rgb(1, 0, 0);
const Color kBlue = Color::rgb(0, 0, 1);

}  // namespace

TEST(ImageView, LaysTheImageByItsContentModeAndRedrawsWhenResized) {
  testsupport::TestWorld world;
  auto window = std::make_shared<Window>(Rect(0, 0, 100, 100));
  window->setBackgroundColor(Color::white());
  // A view made from a 20 by 10 image takes that size as its frame.
  auto view = std::make_shared<ImageView>(solidImage(20, 10, kRed));
  EXPECT_EQ(view->frame(), Rect(0, 0, 20, 10));
  window->addSubview(view);
  view->setFrame(Rect(0, 0, 100, 100));
  // Centred in 100 by 100, the image covers x 40..60 and y 45..55, so (35, 50) and (50, 40) fall
  // on the white window.
  view->setContentMode(ContentMode::center);
  auto bitmap = window->render(1);
  EXPECT_EQ(bitmap.colorAt({50, 50}), kRed);
  EXPECT_EQ(bitmap.colorAt({35, 50}), Color::white());
  EXPECT_EQ(bitmap.colorAt({50, 40}), Color::white());

  // At the bottom right the image covers x 80..100 and y 90..100.
  view->setContentMode(ContentMode::bottomRight);
  bitmap = window->render(1);
  EXPECT_EQ(bitmap.colorAt({95, 95}), kRed);
  EXPECT_EQ(bitmap.colorAt({50, 50}), Color::white());

  // At 60 by 60 the image moves to x 40..60 and y 50..60, so (55, 55) is red. (95, 95) now lies
  // outside the view and shows white.
  view->setFrame(Rect(0, 0, 60, 60));  // a new size draws again, still at the bottom right
  bitmap = window->render(1);
  EXPECT_EQ(bitmap.colorAt({55, 55}), kRed);
  EXPECT_EQ(bitmap.colorAt({95, 95}), Color::white());
}

TEST(ImageView, ShowsItsHighlightedImageWhileHighlighted) {
  testsupport::TestWorld world;
  auto window = std::make_shared<Window>(Rect(0, 0, 10, 10));
  auto view = std::make_shared<ImageView>(Rect(0, 0, 10, 10));
  view->setImage(solidImage(1, 1, kRed));
  view->setHighlighted(true);  // no highlighted image: the normal one
  window->addSubview(view);
  EXPECT_EQ(window->render(1).colorAt({5, 5}), kRed);
  view->setHighlightedImage(solidImage(1, 1, kBlue));
  EXPECT_EQ(window->render(1).colorAt({5, 5}), kBlue);
  view->setHighlighted(false);
  EXPECT_EQ(window->render(1).colorAt({5, 5}), kRed);
  // The fitting size is the 1 by 1 image's own size, not the 100 by 100 that was offered.
  EXPECT_EQ(view->sizeThatFits({100, 100}), (graphics::Size{1, 1}));
}

TEST(ImageView, TakesNoTouchesSoTheButtonUnderItStillWorks) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  auto button = std::make_shared<Button>(Rect(0, 0, 100, 100));
  auto cover = std::make_shared<ImageView>(Rect(0, 0, 100, 100));
  scene.root->addSubview(button);
  // The cover is added last, so it lies over the button, yet the tap at (50, 50) still reaches the
  // button.
  scene.root->addSubview(cover);
  int taps = 0;
  button->addTarget({}, "tap", [&](Control&) { ++taps; }, ControlEvent::touchUpInside);
  scene.tap({50, 50});
  EXPECT_EQ(taps, 1);
}

TEST(ImageView, ComposesItsImageStraightFromTheImagesPixels) {
  testsupport::TestWorld world;
  auto window = std::make_shared<Window>(Rect(0, 0, 40, 40));
  const Image image = solidImage(40, 40, kBlue);
  auto view = std::make_shared<ImageView>(image);
  window->addSubview(view);
  EXPECT_EQ(window->render(2).colorAt({20, 20}), kBlue);
  // The layer has no backing surface; its contents share the image's own cairo surface.
  EXPECT_EQ(view->layer().backing(), nullptr);  // no surface holds a second copy
  EXPECT_EQ(view->layer().contents().cairoSurface(), image.cairoSurface());

  // An empty image leaves the view clear.
  view->setImage({});
  EXPECT_EQ(window->render(2).colorAt({20, 20}), Color::clear());
}
