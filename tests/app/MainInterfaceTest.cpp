/*
 * Tests that MainInterface builds a window and its screen tree from a JSON description by looking
 * up each "class" among built-in and registered controllers. Any description it cannot resolve
 * must yield no window and an error that begins with the file name. Each test creates a TestWorld
 * first, and the custom class is registered before loadText so the loader can find it by name.
 */
#include <gtest/gtest.h>

#include "platform/ui/MainInterface.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using ui::MainInterface;

TEST(MainInterface, BuildsTheWindowAndTheTabScreensByClassName) {
  testsupport::TestWorld world;
  struct Shelf : ui::ViewController {};
  // Registers a factory under the name the JSON uses; it ignores the node it is given, and its
  // product is later recognised by dynamic cast.
  MainInterface::registerController("TestShelf", [](const nlohmann::json&) { return std::make_shared<Shelf>(); });
  auto result = MainInterface::loadText(R"({"window": {"class": "Window"}, "rootViewController": {
      "class": "TabBarController", "viewControllers": [
        {"class": "NavigationController", "title": "书架", "root": {"class": "TestShelf"}},
        {"class": "ViewController", "title": "搜索"}]}})",
                                        "ui/Main.json", graphics::Rect(0, 0, 320, 480));
  ASSERT_TRUE(result.error.empty()) << result.error;
  ASSERT_TRUE(result.window);
  // The window's root and the returned root must be one and the same object, not two builds of the
  // description.
  EXPECT_EQ(result.window->rootViewController(), result.rootViewController);
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(result.rootViewController);
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->viewControllers().size(), 2u);
  EXPECT_EQ(tabs->viewControllers()[0]->title(), "书架");
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[0]);
  ASSERT_TRUE(nav);
  // The navigation controller's first screen is built from its "root" node, so the registered
  // class must reach it there.
  EXPECT_TRUE(std::dynamic_pointer_cast<Shelf>(nav->viewControllers().front()));
}

TEST(MainInterface, UnknownNamesAreErrorsNamingTheFile) {
  testsupport::TestWorld world;
  const std::pair<const char*, const char*> cases[] = {
      {R"({"window": {"class": "Nope"}, "rootViewController": {"class": "ViewController"}})",
       "unknown window class \"Nope\""},
      {R"({"window": {"class": "Window"}, "rootViewController": {"class": "Missing"}})", "unknown screen class"},
      {R"({"window": {"class": "Window"}, "rootViewController": {"class": "TabBarController", "viewControllers": [
          {"class": "NavigationController"}]}})",
       "without a \"root\""},
      {R"({"window": {"class": "Window"}})", "no \"rootViewController\""},
  };
  for (const auto& [text, message] : cases) {
    auto result = MainInterface::loadText(text, "ui/Main.json", graphics::Rect(0, 0, 320, 480));
    EXPECT_EQ(result.window, nullptr) << text;
    // rfind from position 0 can only match at the start, so this checks that the error begins with
    // the file name and a colon.
    EXPECT_EQ(result.error.rfind("ui/Main.json: ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(message), std::string::npos) << result.error;
  }
}
