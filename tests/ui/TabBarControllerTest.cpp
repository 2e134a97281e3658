/*
 * Tests a tab bar controller and its bar. The fixture builds three tabs: a navigation controller
 * over "shelf", then the plain screens "newest" and "search". It shows them through ScreenFixture
 * and then clears the log, so each test sees only the load, appear and disappear calls its own
 * actions cause. Tests switch tabs by taps at computed item centres and by code, and set badges on
 * a screen's tab item. They push screens that ask to hide the bottom bar, apply appearance
 * defaults set beforehand, and replace the screens. They check the call order, the view frames and
 * the rendered pixels. A standalone test checks item, icon, title and indicator geometry at two
 * bar widths.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "tests/ui/ScreenTesting.h"

using namespace ui;
using graphics::Color;
using graphics::Image;
using graphics::Rect;
using uitest::CallLog;

namespace {

// allow is the answer to every should-select question. selected holds the title of each screen the
// delegate was told about, in order.
struct RecordingDelegate : TabBarControllerDelegate {
  bool allow = true;
  std::vector<std::string> selected;
  bool shouldSelectViewController(TabBarController&, ViewController&) override { return allow; }
  void didSelectViewController(TabBarController&, ViewController& screen) override {
    selected.push_back(screen.title());
  }
};

Image solidImage(graphics::Size size, Color color) {
  graphics::Bitmap bitmap(size, 2);
  bitmap.clear(color);
  return Image::fromBitmap(bitmap);
}

// Compares red, green and blue within 0.02 each and ignores alpha, so rendered pixels can match a
// colour despite small drawing differences.
bool closeTo(Color a, Color b) {
  return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 && std::abs(a.blue - b.blue) < 0.02;
}

class TabBarControllerTest : public uitest::ScreenFixture {
 protected:
  // Tab 0: a navigation controller over "shelf"; tabs 1 and 2: plain screens.
  void showTabs() {
    shelf = screen("shelf");
    navigation = std::make_shared<NavigationController>(shelf);
    navigation->setTitle("nav");
    newest = screen("newest");
    search = screen("search");
    tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({navigation, newest, search});
    show(tabs);
    log.clear();
  }
  // The middle of tab item `index`, in the window.
  graphics::Point itemCentre(std::size_t index) {
    // itemFrame is in the bar's coordinates. The bar sits at the bottom of the 480-high window, so
    // adding 480 - kHeight to its y gives window coordinates.
    const Rect item = tabs->tabBar()->itemFrame(index);
    return {item.midX(), 480 - TabBar::kHeight + item.midY()};
  }

  std::shared_ptr<uitest::LoggingScreen> shelf, newest, search;
  std::shared_ptr<NavigationController> navigation;
  std::shared_ptr<TabBarController> tabs;
};

// The log shows the order of a switch: the new screen loads first, then the old screen's
// willDisappear, the new screen's willAppear, the old one's didDisappear and the new one's
// didAppear. The delegate hears only about taps.
TEST_F(TabBarControllerTest, SwitchingTabsMakesTheCallsAndOnlyTapsTellTheDelegate) {
  showTabs();
  auto delegate = std::make_shared<RecordingDelegate>();
  tabs->setDelegate(delegate);
  EXPECT_EQ(tabs->selectedIndex(), 0u);

  tabs->setSelectedIndex(2);
  EXPECT_EQ(log, (CallLog{"search didLoad", "shelf willDisappear", "search willAppear", "shelf didDisappear",
                          "search didAppear"}));
  // The selected screen fills the 431 rows above the bar, and the unselected tab's view is taken
  // out of the hierarchy.
  EXPECT_EQ(search->view()->frame(), Rect(0, 0, 320, 431));
  EXPECT_EQ(navigation->view()->superview(), nullptr);
  EXPECT_TRUE(delegate->selected.empty()) << "a selection in code tells no one";

  log.clear();
  tap(itemCentre(1));
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_EQ(log, (CallLog{"newest didLoad", "search willDisappear", "newest willAppear", "search didDisappear",
                          "newest didAppear"}));
  EXPECT_EQ(delegate->selected, (std::vector<std::string>{"newest"}));

  delegate->allow = false;
  tap(itemCentre(0));
  EXPECT_EQ(tabs->selectedIndex(), 1u) << "the delegate may refuse";
  // Index 7 is out of range for three tabs, so the selection stays at 1.
  tabs->setSelectedIndex(7);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
}

// Tapping the tab already selected pops its navigation back to the root. settleMotion lets that
// animation finish before the check.
TEST_F(TabBarControllerTest, TappingTheSelectedTabGoesBackToItsFirstScreen) {
  showTabs();
  navigation->pushViewController(screen("list"), false);
  tap(itemCentre(0));
  settleMotion();
  EXPECT_EQ(navigation->topViewController(), shelf.get());
}

// The badge value set on the screen's own tab item reaches the bar's item. A point inside the
// badge is sampled from a full render: red while set, no longer red once the value is cleared.
TEST_F(TabBarControllerTest, BadgeShowsOnlyWhileSet) {
  showTabs();
  const auto& bar = tabs->tabBar();
  EXPECT_TRUE(bar->badgeFrame(2).isEmpty());

  search->tabBarItem().setBadgeValue("3");
  ASSERT_EQ(bar->items()[2].badgeValue, std::optional<std::string>("3"));
  const Rect badge = bar->badgeFrame(2);
  ASSERT_FALSE(badge.isEmpty());
  const graphics::Point centre{badge.midX() - 5, 480 - TabBar::kHeight + badge.midY() + 4};
  auto picture = window->render();
  const Color shown = picture.colorAt(centre);
  EXPECT_GT(shown.red, 0.7) << "a red badge";
  EXPECT_LT(shown.green, 0.3);

  search->tabBarItem().setBadgeValue(std::nullopt);
  EXPECT_TRUE(bar->badgeFrame(2).isEmpty());
  picture = window->render();
  EXPECT_LT(picture.colorAt(centre).red, 0.5) << "the badge is gone";
}

TEST_F(TabBarControllerTest, PushedScreenThatAsksHidesTheTabBarUntilPopped) {
  showTabs();
  const auto& bar = tabs->tabBar();
  EXPECT_EQ(navigation->view()->frame(), Rect(0, 0, 320, 431));
  // The shelf sits below the bars at y 64, with 431 - 64 = 367 rows left.
  EXPECT_EQ(shelf->view()->frame(), Rect(0, 64, 320, 367));

  auto reader = screen("reader");
  reader->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(reader, true);
  // Pushing a screen that asks hides the bar and lets the navigation view take the whole 480-high
  // window.
  EXPECT_TRUE(tabs->isTabBarHidden());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(navigation->view()->frame(), Rect(0, 0, 320, 480));
  navigation->setNavigationBarHidden(true, false);
  EXPECT_EQ(reader->view()->frame(), Rect(0, 0, 320, 480)) << "the whole screen";
  settleMotion();

  // One pushed above it keeps the bar hidden; it shows once the asker is popped.
  navigation->pushViewController(screen("chapters"), false);
  EXPECT_TRUE(tabs->isTabBarHidden());
  navigation->popViewController(false);
  EXPECT_TRUE(tabs->isTabBarHidden());
  navigation->setNavigationBarHidden(false, false);
  navigation->popViewController(false);
  EXPECT_FALSE(tabs->isTabBarHidden());
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(navigation->view()->frame(), Rect(0, 0, 320, 431));
  EXPECT_EQ(shelf->view()->frame(), Rect(0, 64, 320, 367));

  // Another tab is not affected by what the first one holds.
  reader = screen("reader2");
  reader->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(reader, false);
  // Tab 1 has no asker, so its bar shows. Going back to tab 0, where reader2 is still pushed,
  // hides the bar again.
  tabs->setSelectedIndex(1);
  EXPECT_FALSE(tabs->isTabBarHidden());
  tabs->setSelectedIndex(0);
  EXPECT_TRUE(tabs->isTabBarHidden());
}

TEST_F(TabBarControllerTest, AppearanceSetAtLaunchReachesBarsMadeLater) {
  const Color navColour = Color::rgb(0.2, 0.5, 0.3);
  const Color tabColour = Color::rgb(0.6, 0.3, 0.1);
  const Image navImage = solidImage({64, 44}, navColour);
  const Image tabImage = solidImage({64, 49}, tabColour);
  const Image backPlate = solidImage({50, 30}, Color::rgb(0.1, 0.1, 0.6));
  // Appearance is set before any bar exists, and the checks below show that bars made later pick
  // it up.
  NavigationBar::appearance().setBackgroundImage(navImage);
  NavigationBar::appearance().setTitleTextAttributes({Color::white(), std::nullopt});
  TabBar::appearance().setBackgroundImage(tabImage);
  TabBar::appearance().setSelectedImageTintColor(Color::white());
  BarAppearance::barButtonItem().setBackButtonBackgroundImage(backPlate);

  showTabs();
  navigation->pushViewController(screen("list"), false);
  const auto& navBar = navigation->navigationBar();
  EXPECT_EQ(navBar->effectiveBackgroundImage(), navImage);
  EXPECT_EQ(navBar->effectiveTitleColor(), Color::white());
  EXPECT_EQ(tabs->tabBar()->effectiveBackgroundImage(), tabImage);
  EXPECT_EQ(tabs->tabBar()->effectiveSelectedTintColor(), Color::white());
  ASSERT_NE(navBar->backButton(), nullptr);
  EXPECT_FALSE(navBar->backButton()->currentBackgroundImage().isEmpty());

  const auto picture = window->render();
  // (300, 22) falls in the navigation bar at the top and (1, 478) in the tab bar at the bottom, so
  // each samples its background image.
  EXPECT_TRUE(closeTo(picture.colorAt({300, 22}), navColour));
  EXPECT_TRUE(closeTo(picture.colorAt({1, 478}), tabColour));

  // A bar's own setting wins over the appearance.
  const Image own = solidImage({64, 44}, Color::black());
  navBar->setBackgroundImage(own);
  EXPECT_EQ(navBar->effectiveBackgroundImage(), own);
}

// "search" is not among the new screens, so the selection falls back to index 0. search gets its
// disappear calls before "other" loads and appears, and is then detached from the controller.
TEST_F(TabBarControllerTest, ReplacingTheScreensKeepsTheSelectionWhenItCan) {
  showTabs();
  tabs->setSelectedIndex(2);
  log.clear();
  auto other = screen("other");
  tabs->setViewControllers({other, newest});
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_EQ(log, (CallLog{"search willDisappear", "search didDisappear", "other didLoad", "other willAppear",
                          "other didAppear"}));
  EXPECT_EQ(search->parentViewController(), nullptr);
  EXPECT_EQ(tabs->tabBar()->items().size(), 2u);
}

}  // namespace

// Edges may touch: a rect equal to outer counts as enclosed.
bool encloses(const Rect& outer, const Rect& inner) {
  return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
         inner.maxY() <= outer.maxY();
}

// For widths 320 and 768, and for an indicator at its own size or stretched, every selection is
// tried with five items. Each title and icon must stay inside its item, with the icon above the
// title. The highlight must hold the selected title and touch no other.
TEST(TabBarLayout, IconsAndTitlesSitInsideTheBarAndTheIndicatorNeverCrossesATitle) {
  testsupport::TestWorld world;
  struct Case {
    double width;
    bool stretchableIndicator;
  };
  for (const Case c : {Case{320, false}, Case{320, true}, Case{768, false}, Case{768, true}}) {
    // SCOPED_TRACE labels each failure with the case, item and selection that produced it.
    SCOPED_TRACE(testing::Message() << c.width << (c.stretchableIndicator ? " stretchable" : " own size"));
    TabBar bar(Rect(0, 0, c.width, TabBar::kHeight));
    std::vector<TabBar::Item> items;
    for (const char* title : {"书架", "最新", "专题", "标签", "搜索"})
      items.push_back({title, solidImage({26, 26}, Color::white()), {}, std::nullopt});
    bar.setItems(items);
    const Image indicator = solidImage({64, 49}, Color::white());
    bar.setSelectionIndicatorImage(c.stretchableIndicator ? indicator.stretchable(20, 20) : indicator);
    for (std::size_t selected = 0; selected < items.size(); ++selected) {
      bar.setSelectedIndex(selected);
      const Rect highlight = bar.selectionIndicatorFrame();
      ASSERT_FALSE(highlight.isEmpty());
      for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i << ", selected " << selected);
        const Rect item = bar.itemFrame(i), icon = bar.iconFrame(i), title = bar.titleFrame(i);
        ASSERT_FALSE(title.isEmpty());
        EXPECT_TRUE(encloses(bar.bounds(), title)) << "the title inside the bar";
        EXPECT_TRUE(encloses(item, title));
        EXPECT_TRUE(encloses(item, icon));
        EXPECT_LE(icon.maxY(), title.minY()) << "the icon over the title";
        if (i == selected) {
          EXPECT_TRUE(encloses(highlight, title)) << "the highlight holds its title";
        } else {
          EXPECT_FALSE(highlight.intersects(title)) << "and reaches no other";
        }
      }
    }
  }
}
