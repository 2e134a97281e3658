/*
 * Builds a tab bar controller of five navigation controllers, pushes a list screen onto the first,
 * and saves the window as a PNG once for each of the two launch appearance setups. The helpers
 * make the parts: a ring-shaped tab icon, image-backed bar buttons, plain coloured pages, and the
 * shared bar appearance, which the test applies before build. Checks on the rendered picture
 * confirm that the bars' images are drawn and that the back button has a background image only in
 * the belowSeven setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "tests/ui/ScreenTesting.h"

using namespace ui;
using graphics::Color;
using graphics::Font;
using graphics::Image;
using graphics::Rect;

namespace {

// A round tab icon with a hole, drawn as its shape only.
Image ringIcon() {
  graphics::Bitmap bitmap(graphics::Size{30, 30}, 2);
  graphics::Context context(bitmap);
  context.setFillColor(Color::black());
  // In the 30 by 30 bitmap the circle is filled 3 points in from each edge, and the 8 by 8 square
  // cleared at its centre, from 11 to 19, leaves only a ring.
  context.fillEllipse({3, 3, 24, 24});
  context.clearRect({11, 11, 8, 8});
  return Image::fromBitmap(bitmap);
}

std::shared_ptr<Button> barButton(const std::string& title, double width) {
  const Image plate = Image::named("buttonbgxxx.png");
  auto button = std::make_shared<Button>(Rect(0, 0, width, 30));
  // The stretchable caps are half the image's width and height, so only the middle stretches to
  // the requested button width.
  button->setBackgroundImage(plate.stretchable(int(plate.size().width / 2), int(plate.size().height / 2)));
  button->setTitle(title);
  button->titleLabel()->setFont(Font::boldSystemFont(12));
  return button;
}

std::shared_ptr<ViewController> page(const std::string& title, Color colour) {
  auto screen = std::make_shared<ViewController>();
  screen->setTitle(title);
  screen->view()->setBackgroundColor(colour);
  return screen;
}

// The launch's bar settings, as the application shell makes them.
void setLaunchAppearance(bool belowSeven) {
  TabBar::appearance().setBackgroundImage(Image::named("tabbar_bg.png"));
  TabBar::appearance().setSelectionIndicatorImage(Image::named("tabar_bgselected.png"));
  TabBar::appearance().setSelectedImageTintColor(Color::white());
  NavigationBar::appearance().setTitleTextAttributes({Color::white(), std::nullopt});
  NavigationBar::appearance().setBackgroundImage(Image::named("navbg06.png"));
  // The belowSeven look sets only a back button background image; the other look sets text colours
  // and tints and leaves that image unset.
  if (belowSeven) {
    BarAppearance::barButtonItem().setBackButtonBackgroundImage(Image::named("navbackbgxxx.png"));
  } else {
    BarAppearance::barButtonItem().setTitleTextAttributes({Color::white(), Font::systemFont(12)});
    NavigationBar::appearance().setTintColor(Color::white());
    TabBar::appearance().setTintColor(Color::white());
  }
}

class ScreensPicture : public uitest::ScreenFixture {
 protected:
  void build() {
    auto shelf = page("书架", Color::rgb(0.93, 0.90, 0.84));
    shelf->navigationItem().setLeftView(barButton("编辑", 40));
    shelf->navigationItem().setRightView(barButton("搜索", 40));
    navigation = std::make_shared<NavigationController>(shelf);
    navigation->setTitle("书架");
    // The shelf's navigation controller is the first of the five tabs; the loop adds four more,
    // each a navigation controller around a white page.
    std::vector<std::shared_ptr<ViewController>> screens{navigation};
    for (const char* title : {"书城", "专题", "分类", "搜索"}) {
      auto tab = std::make_shared<NavigationController>(page(title, Color::white()));
      tab->setTitle(title);
      screens.push_back(tab);
    }
    for (auto& screen : screens) screen->tabBarItem().setImage(ringIcon());
    // Index 4 is the last tab.
    screens[4]->tabBarItem().setBadgeValue("3");
    tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers(screens);
    show(tabs);
    auto list = page("武侠", Color::rgb(0.97, 0.96, 0.93));
    list->navigationItem().setRightView(barButton("搜索", 60));
    // The push is animated after the tabs are shown and then settled, so the picture shows the
    // list screen and its back button at rest.
    navigation->pushViewController(list, true);
    settleMotion();
  }

  std::shared_ptr<NavigationController> navigation;
  std::shared_ptr<TabBarController> tabs;
};

// Draws a tab bar controller with a pushed list into the build folder, for
// both looks of the launch settings, to be looked at.
TEST_F(ScreensPicture, TabsWithANavigationControllerAndAPushedScreen) {
  for (bool belowSeven : {false, true}) {
    // The same fixture runs twice, so the previous pass's appearance is cleared before the next
    // one is applied; build then replaces the window's root.
    BarAppearance::reset();
    setLaunchAppearance(belowSeven);
    build();
    const auto path = std::filesystem::path(NOVELSHELF_BINARY_DIR) / (belowSeven ? "screens-6.png" : "screens.png");
    ASSERT_TRUE(window->savePNG(path));
    const auto picture = window->render(1);
    // The bars' own pictures are there: the navigation bar's brown, the tab bar's dark.
    const Color nav = picture.colorAt({160, 22});
    const Color tabBar = picture.colorAt({200, 478});
    EXPECT_GT(nav.red, nav.blue);
    EXPECT_LT(tabBar.red + tabBar.green + tabBar.blue, 1.5);
    ASSERT_NE(navigation->navigationBar()->backButton(), nullptr);
    // The back button's background image is empty exactly when the pass did not set one.
    EXPECT_EQ(navigation->navigationBar()->backButton()->currentBackgroundImage().isEmpty(), !belowSeven);
  }
}

}  // namespace
