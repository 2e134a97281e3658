/*
 * Checks that ChoiceAlert runs the pressed item's action only after the alert has closed and left
 * its superview, and that an item without an action just closes. The fixture resets the
 * application and gives its window a root controller. press sends a touch down and up at the
 * middle of the button's frame, converted with a null target view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/ChoiceAlert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct ChoiceAlertTest : ::testing::Test {
  // Members such as window are built before this body runs, wherever they are declared in the
  // class.
  ChoiceAlertTest() {
    ui::Application::reset();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
  }
  void press(const ui::AlertView& alert, int index) {
    auto button = alert.buttonAtIndex(index);
    ASSERT_NE(button, nullptr);
    const graphics::Rect frame = button->convertRectToView(button->bounds(), nullptr);
    window->handleTouchSamples({{1, ui::TouchPhase::began, {frame.midX(), frame.midY()}}});
    window->handleTouchSamples({{1, ui::TouchPhase::ended, {frame.midX(), frame.midY()}}});
  }
  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
};

TEST_F(ChoiceAlertTest, TheChosenItemsActionRunsOnceTheAlertHasClosed) {
  for (int pressed : {0, 1}) {
    SCOPED_TRACE(pressed);
    std::vector<std::string> ran;
    // The first item argument takes button index 0 and the list follows it, so Yes is index 1.
    auto alert = ChoiceAlert::show("提示:", "你确定要删除3部书吗?", {"No", [&] { ran.push_back("No"); }},
                                   {{"Yes", [&] { ran.push_back("Yes"); }}});
    ASSERT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "No");
    EXPECT_EQ(alert->message(), "你确定要删除3部书吗?");
    press(*alert, pressed);
    EXPECT_TRUE(ran.empty()) << "not before the alert has gone";
    world.advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{pressed == 0 ? "No" : "Yes"}));
    EXPECT_EQ(alert->superview(), nullptr);
  }
}

TEST_F(ChoiceAlertTest, AnItemWithoutActionOnlyCloses) {
  auto kept = std::make_shared<int>(0);
  std::weak_ptr<int> watch = kept;
  // kept is captured only by the Yes action, and pressing No must still lead to its release.
  auto alert = ChoiceAlert::show("t", "m", {"No", {}}, {{"Yes", [kept] { ++*kept; }}});
  kept.reset();
  press(*alert, 0);
  world.advance(1);
  EXPECT_FALSE(alert->isVisible());
  EXPECT_TRUE(watch.expired()) << "the actions are let go of once the alert is done";
}

}  // namespace
