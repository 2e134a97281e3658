/*
 * Checks that BarAppearance settings, which are shared and live across objects, reach bar buttons
 * made after a setting is made and mark bars that already exist for redrawing and layout. The
 * fixture resets the settings on construction and destruction, so no test sees another's changes.
 */
#include <gtest/gtest.h>

#include "platform/ui/BarAppearance.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Color;
using graphics::Font;

namespace {

struct BarAppearanceTest : ::testing::Test {
  BarAppearanceTest() { BarAppearance::reset(); }
  ~BarAppearanceTest() override { BarAppearance::reset(); }
  testsupport::TestWorld world;
};

TEST_F(BarAppearanceTest, BarButtonTitleSettingsReachToolbarsMadeLater) {
  // Set before the toolbar exists, so the button made for the item must pick the setting up when
  // it is created.
  BarAppearance::barButtonItem().setTitleTextAttributes({Color::white(), Font::systemFont(12)});
  Toolbar toolbar(graphics::Rect(0, 0, 320, 44));
  auto item = BarButtonItem::withTitle("目录");
  toolbar.setItems({item});
  // The toolbar shows a titled item as a Button, which the cast confirms.
  auto button = std::dynamic_pointer_cast<Button>(toolbar.viewForItem(*item));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->titleLabel()->font(), Font::systemFont(12));
  EXPECT_EQ(button->titleColor(ControlStates::normal), Color::white());
}

TEST_F(BarAppearanceTest, BarsThatExistAlreadyAreRedrawnWhenASettingChanges) {
  auto window = std::make_shared<Window>(graphics::Rect(0, 0, 320, 480));
  auto navigationBar = std::make_shared<NavigationBar>();
  auto tabBar = std::make_shared<TabBar>(graphics::Rect(0, 431, 320, 49));
  window->addSubview(navigationBar);
  window->addSubview(tabBar);
  // Drawing once clears the display flags, so the flags checked below can only come from the
  // setting changes.
  window->displayIfNeeded();
  ASSERT_FALSE(navigationBar->needsDisplay());
  ASSERT_FALSE(tabBar->needsDisplay());

  TabBar::appearance().setSelectedImageTintColor(Color::white());
  // The font is left unset so the default can be checked below.
  NavigationBar::appearance().setTitleTextAttributes({Color::white(), std::nullopt});
  EXPECT_TRUE(navigationBar->needsDisplay());
  // A title setting changes the navigation bar's layout as well as its drawing.
  EXPECT_TRUE(navigationBar->needsLayout());
  EXPECT_TRUE(tabBar->needsDisplay());
  EXPECT_EQ(tabBar->effectiveSelectedTintColor(), Color::white());
  EXPECT_EQ(navigationBar->effectiveTitleColor(), Color::white());
  EXPECT_EQ(navigationBar->effectiveTitleFont(), Font::boldSystemFont(17)) << "an unset attribute keeps the default";
}

}  // namespace
