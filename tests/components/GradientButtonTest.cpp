/*
 * Tests GradientButton's stored action, its drawing and its loading from interface text.
 * handleControlEvent keeps a single action at a time, and the button registers itself as its own
 * target once, under the callActionBlock: selector, to run it. ButtonScene places one button in a
 * visible window and taps it by sending a touch that begins and ends at the same point. Each test
 * creates its own testsupport::TestWorld first, and the tests that tap more than once advance it
 * between taps.
 */
#include "components/GradientButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using graphics::Point;
using graphics::Rect;
namespace ControlEvent = ui::ControlEvent;

namespace {

// One 100 by 40 button at (20, 20) in a visible 320 by 480 window.
struct ButtonScene {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<GradientButton> button = std::make_shared<GradientButton>(Rect(20, 20, 100, 40));
  ButtonScene() {
    window->addSubview(button);
    window->makeKeyAndVisible();
  }
  // The default point (70, 40) is the button's centre: it spans x 20 to 120 and y 20 to 60.
  void tap(Point p = {70, 40}) {
    window->handleTouchSamples({{1, ui::TouchPhase::began, p}});
    window->handleTouchSamples({{1, ui::TouchPhase::ended, p}});
  }
};

}  // namespace

TEST(GradientButton, ASecondStoredActionReplacesTheFirst) {
  testsupport::TestWorld world;
  ButtonScene scene;
  std::vector<std::string> ran;
  scene.button->handleControlEvent(ControlEvent::touchUpInside, [&] { ran.push_back("first"); });
  scene.button->handleControlEvent(ControlEvent::touchUpInside, [&] { ran.push_back("second"); });
  scene.tap();
  EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
  // Registered once as its own target, however often an action was stored.
  EXPECT_EQ(scene.button->actionsForTarget(scene.button, ControlEvent::allEvents),
            (std::vector<std::string>{"callActionBlock:"}));
}

// Without a stored action the button has no targets at all, and a tap on it does nothing.
TEST(GradientButton, BecomesItsOwnTargetOnlyWhenAnActionIsStored) {
  testsupport::TestWorld world;
  ButtonScene scene;
  EXPECT_FALSE(scene.button->hasActionBlock());
  EXPECT_TRUE(scene.button->actionsForTarget({}, ControlEvent::allEvents).empty());
  scene.tap();  // nothing to run, nothing breaks

  int runs = 0;
  scene.button->handleControlEvent(ControlEvent::touchUpInside, [&] { ++runs; });
  // A touch that has only begun runs nothing, because the action was stored for touchUpInside
  // alone.
  scene.window->handleTouchSamples({{1, ui::TouchPhase::began, {70, 40}}});
  EXPECT_EQ(runs, 0);  // only for the events given
  // Ending at y 300, far below the button's 20 to 60 band, is a touch up outside, so the action
  // does not run.
  scene.window->handleTouchSamples({{1, ui::TouchPhase::ended, {70, 300}}});
  EXPECT_EQ(runs, 0);  // a touch up outside
  world.advance(1);
  scene.tap();
  EXPECT_EQ(runs, 1);
}

TEST(GradientButton, RunsTheActionHeldWhenTapped) {
  testsupport::TestWorld world;
  ButtonScene scene;
  std::vector<std::string> ran;
  // An action that stores the next one, as a list switching modes would.
  scene.button->handleControlEvent(ControlEvent::touchUpInside, [&] {
    ran.push_back("bookmarks");
    // The action stores its own replacement while it runs; the first tap runs bookmarks and every
    // later tap runs chapters.
    scene.button->handleControlEvent(ControlEvent::touchUpInside, [&] { ran.push_back("chapters"); });
  });
  scene.tap();
  world.advance(1);
  scene.tap();
  world.advance(1);
  scene.tap();
  EXPECT_EQ(ran, (std::vector<std::string>{"bookmarks", "chapters", "chapters"}));

  // A disabled button runs nothing on a tap, so the list stays at three entries.
  scene.button->setEnabled(false);
  world.advance(1);
  scene.tap();
  EXPECT_EQ(ran.size(), 3u);
}

TEST(GradientButton, TheButtonOwnsItsActionAndReleasesItWithItself) {
  testsupport::TestWorld world;
  auto payload = std::make_shared<int>(7);
  std::weak_ptr<int> weakPayload = payload;
  {
    auto button = std::make_shared<GradientButton>(Rect(0, 0, 50, 30));
    // The lambda captures its own copy of the shared pointer, and the reset below drops the test's
    // copy, leaving the stored action as the only owner.
    button->handleControlEvent(ControlEvent::touchUpInside, [payload] { ++*payload; });
    payload.reset();
    EXPECT_FALSE(weakPayload.expired());  // the button holds what its action carries
    button->sendActionsForControlEvents(ControlEvent::touchUpInside);
    EXPECT_EQ(*weakPayload.lock(), 8);
  }
  // Once the button goes out of scope the payload is freed, so nothing besides the button kept the
  // action alive.
  EXPECT_TRUE(weakPayload.expired());
}

// The button's looks, written into the build folder to be looked at.
TEST(GradientButton, Picture) {
  // Renders four titled buttons (normal, highlighted, disabled, and an image-backed one with no
  // gradient) plus a full-width button at opacity 0.4, then saves the picture and spot-checks two
  // pixels.
  testsupport::TestWorld world;
  auto window = std::make_shared<ui::Window>(Rect(0, 0, 320, 100));
  window->setBackgroundColor(graphics::Color::rgb(0.96, 0.94, 0.90));
  const char* titles[] = {"目录", "书签", "关闭", "下 载"};
  std::vector<std::shared_ptr<GradientButton>> buttons;
  for (int i = 0; i < 4; ++i) {
    auto button = std::make_shared<GradientButton>(Rect(12 + i * 76, 20, 68, 30));
    button->setTitle(titles[i]);
    button->titleLabel()->setFont(graphics::Font::systemFont(12));
    window->addSubview(button);
    buttons.push_back(button);
  }
  buttons[1]->setHighlighted(true);
  buttons[2]->setEnabled(false);
  const auto listBackground = graphics::Image::named("bookmarklistbtn_bg.png");
  buttons[3]->setGradientOpacity(0);
  // The caps are half the image's width and height, truncated to whole points, so the image
  // stretches around its middle.
  buttons[3]->setBackgroundImage(listBackground.stretchable(int(listBackground.size().width / 2),
                                                            int(listBackground.size().height / 2)));
  auto faint = std::make_shared<GradientButton>(Rect(12, 60, 296, 30));
  faint->setTitle("gradientOpacity 0.4");
  faint->setGradientOpacity(0.4);
  window->addSubview(faint);

  const auto path = std::filesystem::path(NOVELSHELF_BINARY_DIR) / "gradient-buttons.png";
  ASSERT_TRUE(window->savePNG(path));
  const auto bitmap = window->render(1);
  // Full opacity paints a body over the background; opacity 0 shows the image only.
  EXPECT_NE(bitmap.colorAt({46, 24}), window->backgroundColor().color());
  // (20, 75) lies inside the 0.4 opacity button, which spans x 12 to 308 and y 60 to 90; with a
  // window red of 0.96, red must stay above 0.9 there.
  const auto bare = bitmap.colorAt({20, 75});
  EXPECT_GT(bare.red, 0.9);
}

namespace {
// A screen that receives the loaded button through the closeButton outlet and counts calls to the
// close: action.
struct ButtonsScreen : ui::ViewController {
  std::shared_ptr<GradientButton> close;
  int closed = 0;
  ButtonsScreen() {
    // The cast gives null if the outlet's view is not a GradientButton, and the ASSERT_TRUE on
    // close then fails the test.
    declareOutlet("closeButton", [this](std::shared_ptr<ui::View> v) { close = std::dynamic_pointer_cast<GradientButton>(v); });
    declareAction("close:", [this](ui::View*) { ++closed; });
  }
};
}  // namespace

TEST(GradientButton, ComesFromInterfaceFilesWithItsOpacityTitleAndActions) {
  testsupport::TestWorld world;
  // Registers the class so that the name GradientButton in interface text can be resolved to this
  // component.
  registerGradientButtonInterfaceClass();
  auto screen = std::make_shared<ButtonsScreen>();
  const auto loaded = ui::loadInterfaceText(R"({"view": {"class": "View", "frame": [0, 0, 320, 480], "subviews": [
      {"class": "GradientButton", "frame": [10, 10, 80, 30], "outlet": "closeButton",
       "properties": {"title": "关闭", "gradientOpacity": 0},
       "actions": {"touchUpInside": "close:"}}]}})",
                                            "Buttons", *screen);
  ASSERT_EQ(loaded.error, "");
  ASSERT_TRUE(screen->close);
  EXPECT_EQ(screen->close->currentTitle(), "关闭");
  EXPECT_EQ(screen->close->gradientOpacity(), 0);
  screen->close->sendActionsForControlEvents(ControlEvent::touchUpInside);
  EXPECT_EQ(screen->closed, 1);

  // An opacity above 1, one below 0 and one that is not a number must each be refused with an
  // error that names gradientOpacity.
  for (const char* bad : {"1.5", "-0.1", "\"half\""}) {
    const auto refused = ui::loadInterfaceText(
        std::string(R"({"view": {"class": "GradientButton", "properties": {"gradientOpacity": )") + bad + "}}}",
        "Bad", *screen);
    EXPECT_NE(refused.error.find("gradientOpacity"), std::string::npos) << bad << ": " << refused.error;
  }
}
