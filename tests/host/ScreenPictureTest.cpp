#include "platform/host/ScreenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

const graphics::Color kRed = graphics::Color::rgb(1, 0, 0);

struct ScreenPictureTest : ::testing::Test {
  void SetUp() override {
    ui::Application::reset();
    window->setBackgroundColor(graphics::Fill(kRed));
    window->makeKeyAndVisible();
    app().setStatusBarHidden(true);
  }
  void TearDown() override { ui::Application::reset(); }
  static ui::Application& app() { return ui::Application::shared(); }
  graphics::Bitmap picture() { return host::renderScreen(app(), {320, 480}, 2, "09:41"); }

  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
};

void expectColor(graphics::Color actual, double r, double g, double b) {
  EXPECT_NEAR(actual.red, r, 0.01);
  EXPECT_NEAR(actual.green, g, 0.01);
  EXPECT_NEAR(actual.blue, b, 0.01);
  EXPECT_NEAR(actual.alpha, 1, 0.01);
}

}  // namespace

TEST_F(ScreenPictureTest, ShowsTheWindowAtTheDeviceScaleOnAnOpaqueScreen) {
  const auto bitmap = picture();
  EXPECT_EQ(bitmap.pixelWidth(), 640);
  EXPECT_EQ(bitmap.pixelHeight(), 960);
  expectColor(bitmap.colorAt({160, 240}), 1, 0, 0);
  expectColor(bitmap.colorAt({319, 479}), 1, 0, 0);
}

// The lowest brightness still lights the screen, as a backlight at its
// lowest does: a picture that went black could not be seen to be brightened.
TEST_F(ScreenPictureTest, BrightnessDimsTheWholePictureDownToAFifthOfTheLight) {
  app().setStatusBarHidden(false);
  const std::pair<double, double> cases[] = {{1, 1}, {0.5, 0.6}, {0, 0.2}};  // brightness, light left
  for (auto [brightness, light] : cases) {
    app().setBrightness(brightness);
    const auto bitmap = picture();
    expectColor(bitmap.colorAt({160, 240}), light, 0, 0);
    // The status bar is dimmed with the rest: nothing in it is brighter than the light left.
    for (int x = 0; x < bitmap.pixelWidth(); x += 3) {
      for (int y = 0; y < 40; y += 3) {
        const auto c = bitmap.pixelAt(x, y);
        ASSERT_LE(std::max({c.red, c.green, c.blue}), light + 0.01) << brightness << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(ScreenPictureTest, StatusBarCoversTheTopTwentyPointsWithTheTimeWhileShown) {
  expectColor(picture().colorAt({5, 10}), 1, 0, 0);

  app().setStatusBarHidden(false);
  const auto shown = picture();
  const auto bar = shown.colorAt({5, 10});
  EXPECT_LT(std::max({bar.red, bar.green, bar.blue}), 0.2);  // dark, not the window's red
  expectColor(shown.colorAt({5, 21}), 1, 0, 0);      // the window below it
  // The time is light text in the middle of the bar.
  double brightest = 0;
  for (int x = 260; x < 380; ++x) {
    for (int y = 4; y < 36; ++y) brightest = std::max(brightest, shown.pixelAt(x, y).green);
  }
  EXPECT_GT(brightest, 0.8);

  // Fading out presents the bar half-way after half the fade.
  app().setStatusBarHidden(true, true);
  world.advance(0.15);
  const auto fading = picture().colorAt({5, 10});
  EXPECT_GT(fading.red, 0.3);
  EXPECT_LT(fading.red, 0.7);
  world.advance(1);
  expectColor(picture().colorAt({5, 10}), 1, 0, 0);
}

TEST_F(ScreenPictureTest, WindowsLandAtTheirFramesAndHiddenOnesAreLeftOut) {
  auto hidden = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
  hidden->setBackgroundColor(graphics::Fill(graphics::Color::rgb(0, 1, 0)));
  hidden->makeKeyAndVisible();
  hidden->setHidden(true);
  auto lower = std::make_shared<ui::Window>(graphics::Rect(0, 240, 320, 240));
  lower->setBackgroundColor(graphics::Fill(graphics::Color::rgb(0, 0, 1)));
  lower->makeKeyAndVisible();
  const auto bitmap = picture();
  expectColor(bitmap.colorAt({160, 100}), 1, 0, 0);
  expectColor(bitmap.colorAt({160, 300}), 0, 0, 1);
}

TEST(ClockText, IsHoursAndMinutes) {
  EXPECT_TRUE(std::regex_match(host::currentClockText(), std::regex("[0-2][0-9]:[0-5][0-9]")));
}
