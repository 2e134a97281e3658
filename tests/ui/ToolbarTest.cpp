/*
 * Checks how a toolbar lays out its items, keeps or drops item views when the item list is
 * replaced, sends an item's action on a tap and resizes a button when its title changes, and then
 * how an activity indicator steps its phase on the clock. Each test first creates a
 * testsupport::TestWorld and then builds its views in it. Frames are read only after
 * layoutIfNeeded or displayIfNeeded has run.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Toolbar.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchDriver.h"

using namespace ui;
using graphics::Rect;

namespace {

// Custom views start at the origin because the toolbar sets their position. The default height of
// 30 is less than the 44-point bar, so the vertical centring checks below mean something.
std::shared_ptr<View> viewOfWidth(double width, double height = 30) {
  return std::make_shared<View>(Rect(0, 0, width, height));
}

}  // namespace

TEST(Toolbar, FlexibleSpacesShareTheRoomLeftBetweenFixedItems) {
  testsupport::TestWorld world;
  auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, 320, 44));
  auto back = viewOfWidth(50);
  auto slider = viewOfWidth(60, 20);
  toolbar->setItems({BarButtonItem::fixedSpace(20), BarButtonItem::withCustomView(back), BarButtonItem::flexibleSpace(),
                     BarButtonItem::withCustomView(slider)});
  toolbar->layoutIfNeeded();
  const double e = Toolbar::kEdgeInset, s = Toolbar::kItemSpacing;
  // The button starts after the edge inset, the 20-point fixed space and one item spacing.
  EXPECT_DOUBLE_EQ(back->frame().minX(), e + 20 + s);
  EXPECT_DOUBLE_EQ(slider->frame().maxX(), 320 - e);  // the flexible space took the rest
  // A bar 44 high centres each item at 22 whatever its own height, 30 for the button and 20 for
  // the slider.
  EXPECT_DOUBLE_EQ(back->frame().midY(), 22);
  EXPECT_DOUBLE_EQ(slider->frame().midY(), 22);
  EXPECT_EQ(back->superview(), toolbar.get());

  // Two flexible spaces centre what lies between them.
  auto middle = viewOfWidth(40);
  toolbar->setItems({BarButtonItem::flexibleSpace(), BarButtonItem::withCustomView(middle), BarButtonItem::flexibleSpace()});
  toolbar->layoutIfNeeded();
  // Equal flexible spaces on each side put the 40-point view's centre at 320 / 2.
  EXPECT_DOUBLE_EQ(middle->frame().midX(), 160);
  EXPECT_EQ(back->superview(), nullptr);  // items taken out leave the bar
  EXPECT_EQ(slider->superview(), nullptr);
}

TEST(Toolbar, RowsOfButtonsFitTheBarWithoutNarrowingAButton) {
  struct Case {
    double barWidth;
    int buttons;
    bool flexibleBetween;
    double firstX, lastMaxX;  // where the row starts and ends
  };
  // Buttons are 52 points wide. Six flexible-spaced buttons at 320 need 6 × 52 = 312 points,
  // leaving 8, so the row runs 4..316. Five plain buttons take 260 points over 6..298, which is
  // four gaps of 8. Seven plain buttons need 364 points and start at 0.
  const Case cases[] = {
      {320, 3, true, 6, 314},   {320, 4, true, 6, 314},  {320, 5, true, 6, 314},
      {320, 6, true, 4, 316},   // 312 points of buttons: the insets give way
      {768, 3, true, 6, 762},   {768, 4, true, 6, 762},  {768, 5, true, 6, 762}, {768, 6, true, 6, 762},
      {320, 5, false, 6, 298},  // fixed spacing between plain neighbours
      {320, 6, false, 4, 316},  // spacing gone, then part of the insets
      {320, 7, false, 0, 364},  // wider than the bar: it runs over, buttons whole
  };
  for (const Case& c : cases) {
    testsupport::TestWorld world;
    auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, c.barWidth, 44));
    std::vector<std::shared_ptr<BarButtonItem>> items;
    std::vector<std::shared_ptr<View>> buttons;
    for (int i = 0; i < c.buttons; ++i) {
      // A flexible space goes only between buttons, never before the first or after the last, so
      // the row's ends sit at the insets.
      if (i > 0 && c.flexibleBetween) items.push_back(BarButtonItem::flexibleSpace());
      buttons.push_back(viewOfWidth(52));
      items.push_back(BarButtonItem::withCustomView(buttons.back()));
    }
    toolbar->setItems(items);
    toolbar->layoutIfNeeded();
    const std::string what = std::to_string(c.buttons) + " buttons at " + std::to_string(int(c.barWidth));
    EXPECT_DOUBLE_EQ(buttons.front()->frame().minX(), c.firstX) << what;
    EXPECT_DOUBLE_EQ(buttons.back()->frame().maxX(), c.lastMaxX) << what;
    // Every button whole, in order, the gaps between them equal.
    const double gap = buttons[1]->frame().minX() - buttons[0]->frame().maxX();
    EXPECT_GE(gap, 0) << what;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->frame().width(), 52) << what;
      if (i == 0) continue;
      // Gaps may differ by up to one point and still count as equal.
      EXPECT_NEAR(buttons[i]->frame().minX() - buttons[i - 1]->frame().maxX(), gap, 1) << what;
    }
  }
}

TEST(Toolbar, ItemsCanBeReadAndReplacedKeepingTheViewsOfThoseThatStay) {
  testsupport::TestWorld world;
  auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, 320, 44));
  auto shelf = BarButtonItem::withTitle("书架", BarButtonItem::Style::bordered);
  auto space = BarButtonItem::flexibleSpace();
  auto apps = BarButtonItem::withTitle("应用");
  toolbar->setItems({shelf, space, apps});
  // A titled item gets a button view from the toolbar, and this same pointer must come back after
  // the list is replaced.
  const auto appsView = toolbar->viewForItem(*apps);
  ASSERT_NE(appsView, nullptr);
  // A flexible space has no view of its own.
  EXPECT_EQ(toolbar->viewForItem(*space), nullptr);

  // A copy of the items without the shelf button.
  auto items = toolbar->items();
  // items was returned by value into a local vector, so erasing here leaves the bar unchanged
  // until setItems applies it.
  std::erase(items, shelf);
  toolbar->setItems(items);
  EXPECT_EQ(toolbar->items(), (std::vector<std::shared_ptr<BarButtonItem>>{space, apps}));
  EXPECT_EQ(toolbar->viewForItem(*shelf), nullptr);
  EXPECT_EQ(toolbar->viewForItem(*apps), appsView);
  toolbar->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(appsView->frame().maxX(), 320 - Toolbar::kEdgeInset);
  std::size_t buttons = 0;
  // Only the apps button should be left as a subview, because the shelf's view was removed and the
  // space never had one.
  for (const auto& subview : toolbar->subviews()) buttons += subview->superview() == toolbar.get();
  EXPECT_EQ(buttons, 1u);
}

TEST(Toolbar, ATapOnAnItemSendsItsActionUnlessItIsDisabled) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  // At y 436 with a height of 44, the bar lies along the bottom of the 480-point scene.
  auto toolbar = std::make_shared<Toolbar>(Rect(0, 436, 320, 44));
  scene.root->addSubview(toolbar);
  // The target is held only here, and the action must not keep it alive, as the last tap below
  // shows.
  auto screen = std::make_shared<int>(0);
  auto back = BarButtonItem::withTitle("返回");
  int sent = 0;
  BarButtonItem* sender = nullptr;
  back->setAction(screen, "goback:", [&](BarButtonItem& item) {
    ++sent;
    sender = &item;
  });
  toolbar->setItems({back, BarButtonItem::flexibleSpace()});
  toolbar->layoutIfNeeded();
  // The tap point is the button's centre taken into window coordinates, where the scene delivers
  // touches.
  const auto center = toolbar->viewForItem(*back)->convertPointToView(
      toolbar->viewForItem(*back)->bounds().center(), nullptr);
  scene.tap(center);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(sender, back.get());

  back->setEnabled(false);
  // Each change of enabled state is followed by a layout pass before the next tap.
  toolbar->layoutIfNeeded();
  scene.tap(center);
  EXPECT_EQ(sent, 1);

  back->setEnabled(true);
  toolbar->layoutIfNeeded();
  screen.reset();  // the target has gone: nothing is sent
  scene.tap(center);
  EXPECT_EQ(sent, 1);
}

TEST(Toolbar, ATitleChangeResizesTheItemsButton) {
  testsupport::TestWorld world;
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 44));
  auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, 320, 44));
  window->addSubview(toolbar);
  auto item = BarButtonItem::withTitle("A");
  toolbar->setItems({item});
  window->displayIfNeeded();
  const double narrow = toolbar->viewForItem(*item)->frame().width();
  // After the next display pass, this much longer title must make the button over 40 points wider.
  item->setTitle("一个很长很长的标题");
  window->displayIfNeeded();
  EXPECT_GT(toolbar->viewForItem(*item)->frame().width(), narrow + 40);
}

TEST(ActivityIndicator, SpinsOnTheClockWhileAnimatingAndHidesWhenStopped) {
  testsupport::TestWorld world;
  auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicator::Style::whiteLarge);
  // The whiteLarge style fixes a 37 by 37 frame, and a stopped indicator starts hidden.
  EXPECT_EQ(spinner->frame().size, (graphics::Size{37, 37}));
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(spinner->isHidden());
  // The extra millisecond puts the clock just past 3 × kStepInterval, so the third step has surely
  // fired.
  world.advance(ActivityIndicator::kStepInterval * 3 + 0.001);
  EXPECT_EQ(spinner->phase(), 3);
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());
  // Once stopped, a further second adds no steps.
  world.advance(1);
  EXPECT_EQ(spinner->phase(), 3);

  spinner->setHidesWhenStopped(false);
  // Turning hidesWhenStopped off shows a stopped indicator at once.
  EXPECT_FALSE(spinner->isHidden());
  std::weak_ptr<ActivityIndicator> weak = spinner;
  spinner->startAnimating();
  spinner.reset();  // its timer does not keep it
  EXPECT_TRUE(weak.expired());
  // Advancing the clock after the indicator is freed must not touch it.
  world.advance(1);
}
