/*
 * Checks the host's view queries over a 320 by 480 window holding a root view of the same size:
 * visibleViews keeps the views a user could see, dumpVisibleViews prints them, and showsText and
 * placeShowingText search their texts. Test views are TextViews carrying a debug text; the add
 * helper attaches one to a parent and returns it, so a case can hide, fade or nest it.
 */
#include "platform/host/VisibleViews.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/TabBar.h"
#include "tests/host/HostTestViews.h"
#include "tests/support/TestEnvironment.h"

using hosttest::TextView;

namespace {

struct VisibleViewsTest : ::testing::Test {
  void SetUp() override {
    window->setHidden(false);
    window->addSubview(root);
  }
  // Texts come in the order visibleViews yields the views, and views with an empty debug text,
  // used here only as containers, are left out.
  std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& shown : host::visibleViews(*window)) {
      if (!shown.view->debugText().empty()) texts.push_back(shown.view->debugText());
    }
    return texts;
  }
  std::shared_ptr<TextView> add(ui::View& parent, graphics::Rect frame, std::string text) {
    auto view = std::make_shared<TextView>(frame, std::move(text));
    parent.addSubview(view);
    return view;
  }

  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 480));
};

}  // namespace

// Alpha 0.005 is dropped while 0.02 stays, and a frame that only touches the window's edge, at y
// 480, counts as outside. offscreen spans -400 to -300 across, yet its child at 410 inside it
// lands at 10 to 110 on screen; scrolled's bounds origin of 90 moves its first child to -90 and
// its second to 10, inside its 40-point height.
TEST_F(VisibleViewsTest, LeavesOutWhatTheUserCannotSee) {
  add(*root, {10, 10, 100, 20}, "shown");
  add(*root, {10, 40, 100, 20}, "hidden")->setHidden(true);
  add(*root, {10, 70, 100, 20}, "transparent")->setAlpha(0.005);
  add(*root, {10, 100, 100, 20}, "faint")->setAlpha(0.02);
  add(*root, {400, 10, 100, 20}, "right of the window");
  add(*root, {10, 480, 100, 20}, "below the window");
  add(*root, {-50, 470, 100, 20}, "half in");
  add(*root, {10, 130, 0, 20}, "no width");

  auto hiddenParent = add(*root, {0, 200, 320, 40}, "");
  hiddenParent->setHidden(true);
  add(*hiddenParent, {0, 0, 100, 20}, "in a hidden view");
  auto fadedParent = add(*root, {0, 250, 320, 40}, "");
  fadedParent->setAlpha(0);
  add(*fadedParent, {0, 0, 100, 20}, "in a transparent view");

  // A view outside the window that does not clip still shows its subviews.
  auto offscreen = add(*root, {-400, 300, 100, 20}, "offscreen parent");
  add(*offscreen, {410, 0, 100, 20}, "child back on screen");
  auto clipping = add(*root, {0, 340, 100, 40}, "clipping parent");
  clipping->setClipsToBounds(true);
  add(*clipping, {150, 0, 100, 20}, "clipped away");
  add(*clipping, {50, 10, 100, 20}, "partly inside");
  // A scroll-like view: its bounds origin moves the content.
  auto scrolled = add(*root, {0, 400, 320, 40}, "");
  scrolled->setClipsToBounds(true);
  add(*scrolled, {0, 0, 100, 20}, "scrolled off");
  add(*scrolled, {0, 100, 100, 20}, "scrolled in");
  scrolled->setBounds({0, 90, 320, 40});

  using Texts = std::vector<std::string>;
  // The order is the order in which the views were added.
  EXPECT_EQ(shownTexts(), (Texts{"shown", "faint", "half in", "child back on screen", "clipping parent",
                                 "partly inside", "scrolled in"}));

  window->setHidden(true);
  EXPECT_TRUE(host::visibleViews(*window).empty());
}

// The TextView's frame of 10.5, 2 inside bar at 0, 20 shows as 10.5, 22 in window points; each
// level indents two more spaces, and the newline in the text prints as a space.
TEST_F(VisibleViewsTest, DumpShowsClassFrameInWindowPointsAndTextIndentedByDepth) {
  auto bar = std::make_shared<ui::View>(graphics::Rect(0, 20, 320, 44));
  root->addSubview(bar);
  add(*bar, {10.5, 2, 300, 40}, "书架\nline two");
  EXPECT_EQ(host::dumpVisibleViews(*window),
            "ui::Window (0, 0, 320, 480)\n"
            "  ui::View (0, 0, 320, 480)\n"
            "    ui::View (0, 20, 320, 44)\n"
            "      hosttest::TextView (10.5, 22, 300, 40) \"书架 line two\"\n");
}

TEST_F(VisibleViewsTest, ShowsTextFindsPartsOfVisibleTextsOnly) {
  add(*root, {10, 10, 200, 20}, "青石渡 第一章");
  add(*root, {10, 40, 200, 20}, "檐下燕")->setHidden(true);
  EXPECT_TRUE(host::showsText(*window, "青石渡"));
  EXPECT_TRUE(host::showsText(*window, "第一章"));
  EXPECT_FALSE(host::showsText(*window, "檐下燕"));
  EXPECT_FALSE(host::showsText(*window, "青石渡 第二章"));
}

// Without perspective the tag, at 140, 90 inside a cloud at 0, 100, sits at 140, 190 in the
// window, and the move of -100, 50 puts it at 40, 240. With m34 of -0.001 and z of 100 the divisor
// is 1 - 0.1 = 0.9, so the width and the offset from the cloud's centre at 160, 200 grow by 1/0.9:
// width 44.4, centre 160 - 111.1 across and 200 + 55.6 down.
TEST_F(VisibleViewsTest, AViewMovedIn3DIsFoundWhereItShows) {
  auto cloud = std::make_shared<ui::View>(graphics::Rect(0, 100, 320, 200));
  root->addSubview(cloud);
  auto tag = add(*cloud, {140, 90, 40, 20}, "标签");
  tag->layer().setTransform3D(graphics::Transform3D::translation(-100, 50, 0));
  auto place = host::placeShowingText(*window, "标签");
  ASSERT_TRUE(place);
  EXPECT_EQ(*place, graphics::Rect(40, 240, 40, 20));

  // In perspective, nearer is larger and farther from the centre.
  graphics::Transform3D perspective;
  perspective.m34 = -0.001;
  cloud->layer().setSublayerTransform(perspective);
  tag->layer().setTransform3D(graphics::Transform3D::translation(-100, 50, 100));
  place = host::placeShowingText(*window, "标签");
  ASSERT_TRUE(place);
  EXPECT_NEAR(place->width(), 40 / 0.9, 1e-6);
  EXPECT_NEAR(place->midX(), 160 - 100 / 0.9, 1e-6);
  EXPECT_NEAR(place->midY(), 200 + 50 / 0.9, 1e-6);
}

// Each title is found at its item's frame converted to window coordinates; a text spanning two
// titles falls back to the bar's whole frame.
TEST_F(VisibleViewsTest, ATabIsFoundAmongTheItemsOfItsBar) {
  auto bar = std::make_shared<ui::TabBar>(graphics::Rect(0, 431, 320, 49));
  std::vector<ui::TabBar::Item> items;
  for (const char* title : {"书架", "最新", "专题", "分类", "搜索"}) {
    ui::TabBar::Item item;
    item.title = title;
    items.push_back(item);
  }
  bar->setItems(items);
  root->addSubview(bar);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto place = host::placeShowingText(*window, bar->items()[i].title);
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, bar->convertRectToView(bar->itemFrame(i), nullptr)) << i;
  }
  // A text that is no item's whole title still finds the bar.
  EXPECT_EQ(host::placeShowingText(*window, "最新 专题"), graphics::Rect(0, 431, 320, 49));
}
