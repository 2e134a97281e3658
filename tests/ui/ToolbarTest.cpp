#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Toolbar.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchDriver.h"

using namespace ui;
using graphics::Rect;

namespace {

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
  EXPECT_DOUBLE_EQ(back->frame().minX(), e + 20 + s);
  EXPECT_DOUBLE_EQ(slider->frame().maxX(), 320 - e);  // the flexible space took the rest
  EXPECT_DOUBLE_EQ(back->frame().midY(), 22);
  EXPECT_DOUBLE_EQ(slider->frame().midY(), 22);
  EXPECT_EQ(back->superview(), toolbar.get());

  // Two flexible spaces centre what lies between them.
  auto middle = viewOfWidth(40);
  toolbar->setItems({BarButtonItem::flexibleSpace(), BarButtonItem::withCustomView(middle), BarButtonItem::flexibleSpace()});
  toolbar->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(middle->frame().midX(), 160);
  EXPECT_EQ(back->superview(), nullptr);  // items taken out leave the bar
  EXPECT_EQ(slider->superview(), nullptr);
}

TEST(Toolbar, ItemsCanBeReadAndReplacedKeepingTheViewsOfThoseThatStay) {
  testsupport::TestWorld world;
  auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, 320, 44));
  auto shelf = BarButtonItem::withTitle("书架", BarButtonItem::Style::bordered);
  auto space = BarButtonItem::flexibleSpace();
  auto apps = BarButtonItem::withTitle("应用");
  toolbar->setItems({shelf, space, apps});
  const auto appsView = toolbar->viewForItem(*apps);
  ASSERT_NE(appsView, nullptr);
  EXPECT_EQ(toolbar->viewForItem(*space), nullptr);

  // A copy of the items without the shelf button.
  auto items = toolbar->items();
  std::erase(items, shelf);
  toolbar->setItems(items);
  EXPECT_EQ(toolbar->items(), (std::vector<std::shared_ptr<BarButtonItem>>{space, apps}));
  EXPECT_EQ(toolbar->viewForItem(*shelf), nullptr);
  EXPECT_EQ(toolbar->viewForItem(*apps), appsView);
  toolbar->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(appsView->frame().maxX(), 320 - Toolbar::kEdgeInset);
  std::size_t buttons = 0;
  for (const auto& subview : toolbar->subviews()) buttons += subview->superview() == toolbar.get();
  EXPECT_EQ(buttons, 1u);
}

TEST(Toolbar, ATapOnAnItemSendsItsActionUnlessItIsDisabled) {
  testsupport::TestWorld world;
  uitest::TouchScene scene;
  auto toolbar = std::make_shared<Toolbar>(Rect(0, 436, 320, 44));
  scene.root->addSubview(toolbar);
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
  const auto center = toolbar->viewForItem(*back)->convertPointToView(
      toolbar->viewForItem(*back)->bounds().center(), nullptr);
  scene.tap(center);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(sender, back.get());

  back->setEnabled(false);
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
  item->setTitle("一个很长很长的标题");
  window->displayIfNeeded();
  EXPECT_GT(toolbar->viewForItem(*item)->frame().width(), narrow + 40);
}

TEST(ActivityIndicator, SpinsOnTheClockWhileAnimatingAndHidesWhenStopped) {
  testsupport::TestWorld world;
  auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicator::Style::whiteLarge);
  EXPECT_EQ(spinner->frame().size, (graphics::Size{37, 37}));
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(spinner->isHidden());
  world.advance(ActivityIndicator::kStepInterval * 3 + 0.001);
  EXPECT_EQ(spinner->phase(), 3);
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());
  world.advance(1);
  EXPECT_EQ(spinner->phase(), 3);

  spinner->setHidesWhenStopped(false);
  EXPECT_FALSE(spinner->isHidden());
  std::weak_ptr<ActivityIndicator> weak = spinner;
  spinner->startAnimating();
  spinner.reset();  // its timer does not keep it
  EXPECT_TRUE(weak.expired());
  world.advance(1);
}
