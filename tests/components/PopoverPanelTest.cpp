/*
 * Tests PopoverPanel's placement inside its parent, its touch handling, its menu form, its
 * delegate calls and its drawing. Scene creates a visible window whose root view is the parent the
 * panel opens in, together with a TouchInjector for taps and a Listener that counts dismissals and
 * records chosen indices. Placement checks are written in terms of the panel's constants:
 * kEdgeMargin from the parent's sides, kFrameWidth around the content, kArrowHeight on the arrow's
 * side and kCornerRadius at each corner. Each test advances the world one second after showing or
 * closing a panel before checking the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "components/PopoverPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// Counts dismissals and records each index reported, so tests can check both how often and in what
// order the panel calls its delegate.
struct Listener : PopoverPanelDelegate {
  int dismissed = 0;
  std::vector<int> chosen;
  void panelDidDismiss(PopoverPanel&) override { ++dismissed; }
  void panelDidSelectItem(PopoverPanel&, int index) override { chosen.push_back(index); }
};

// A visible window of the given size whose root view is the panels' parent.
struct Scene {
  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::View> parent;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  // Created in the constructor because it needs the window, which is only made there.
  std::unique_ptr<ui::TouchInjector> fingers;

  explicit Scene(Size size = {320, 480}) {
    window = std::make_shared<ui::Window>(Rect(0, 0, size.width, size.height));
    parent = std::make_shared<ui::View>(Rect(0, 0, size.width, size.height));
    window->setRootView(parent);
    window->makeKeyAndVisible();
    fingers = std::make_unique<ui::TouchInjector>(*window);
  }
  // Shows a plain view of the given size at the point and advances the world a second before
  // returning the panel.
  std::shared_ptr<PopoverPanel> show(Point at, Size content) {
    auto panel = PopoverPanel::showContentAtPoint(at, parent, std::make_shared<ui::View>(Rect({}, content)), listener);
    world.advance(1);
    return panel;
  }
};

// Inclusive on every edge, so a frame that touches the parent's edge still counts as inside.
bool inside(const Rect& inner, const Rect& outer) {
  return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
         inner.maxY() <= outer.maxY();
}

}  // namespace

TEST(PopoverPanel, TheArrowPointsAtThePointAndThePanelStaysInsideItsParent) {
  using Dir = PopoverPanel::ArrowDirection;
  // One placement case: the expected arrow direction, whether the tip lands exactly on the point,
  // whether the panel is centred on it, and whether the content is cut short in height.
  struct Case {
    const char* what;
    Size parent;
    Point at;
    Size content;
    Dir direction;
    bool tipAtPoint;
    bool centred;  // room on both sides: the panel centred on the point
    bool cut = false;  // taller than the room on either side
  };
  // For example, at y 420 in a 480-tall parent there is more room above, so the arrow points down;
  // at y 67 it points up; a point outside the parent at (400, 700) still gives a panel inside the
  // parent, with its tip away from the point.
  const Case cases[] = {
      {"phone settings", {320, 480}, {245, 420}, {280, 300}, Dir::down, true, false},
      {"568 phone settings", {320, 568}, {245, 500}, {280, 300}, Dir::down, true, false},
      {"tablet settings", {768, 1024}, {500, 960}, {360, 420}, Dir::down, true, true},
      {"shelf menu under a bar button", {320, 480}, {282, 67}, {200, 210}, Dir::up, true, false},
      {"category chooser at the top", {320, 480}, {160, 1}, {260, 300}, Dir::up, true, true},
      {"near the right edge", {320, 480}, {318, 200}, {200, 100}, Dir::up, false, false},
      {"taller than either side", {320, 480}, {160, 240}, {200, 400}, Dir::up, true, true, true},
      {"wider than the parent", {320, 480}, {160, 100}, {500, 100}, Dir::up, true, true},
      {"a point outside the parent", {320, 480}, {400, 700}, {200, 100}, Dir::down, false, false},
      {"exactly the room above", {320, 480}, {160, 420}, {200, 420 - 5 - 12 - 12}, Dir::down, true, true},
  };
  for (const Case& c : cases) {
    Scene scene(c.parent);
    auto panel = scene.show(c.at, c.content);
    // The panel is added straight to the parent it was shown in.
    EXPECT_EQ(panel->superview(), scene.parent.get()) << c.what;
    EXPECT_EQ(panel->arrowDirection(), c.direction) << c.what;
    const Rect frame = panel->panelFrame();
    const Rect allowed{0, 0, c.parent.width, c.parent.height};
    EXPECT_TRUE(inside(frame, allowed)) << c.what;
    // Both sides keep kEdgeMargin clear, even for content 500 wide in a 320-wide parent.
    EXPECT_GE(frame.minX(), PopoverPanel::kEdgeMargin) << c.what;
    EXPECT_LE(frame.maxX(), c.parent.width - PopoverPanel::kEdgeMargin) << c.what;
    // The tip lies on the panel's edge nearest the point.
    const Point tip = panel->arrowPoint();
    // The tip sits on the frame's top edge when the arrow points up and on its bottom edge when it
    // points down, strictly between the frame's left and right sides.
    EXPECT_EQ(tip.y, c.direction == Dir::up ? frame.minY() : frame.maxY()) << c.what;
    EXPECT_GT(tip.x, frame.minX()) << c.what;
    EXPECT_LT(tip.x, frame.maxX()) << c.what;
    if (c.tipAtPoint) {
      EXPECT_EQ(tip, c.at) << c.what;
    }
    if (c.centred) {
      EXPECT_DOUBLE_EQ(frame.midX(), c.at.x) << c.what;
    }
    // The content shows within the frame's width of the body's edges, the
    // arrow's side left to the arrow, the panel no higher than the content needs.
    const double f = PopoverPanel::kFrameWidth, arrow = PopoverPanel::kArrowHeight;
    // shown is the content's superview, the area that holds and bounds the content, and both
    // rectangles are compared in the parent's coordinates.
    const Rect content = panel->content()->convertRectToView(panel->content()->bounds(), scene.parent.get());
    const ui::View& shown = *panel->content()->superview();
    const Rect window = shown.convertRectToView(shown.bounds(), scene.parent.get());
    const bool up = c.direction == Dir::up;
    // The panel may be shorter than the content plus frame and arrow, but never taller.
    EXPECT_LE(frame.height(), c.content.height + 2 * f + arrow) << c.what;
    // The content starts at its holder's origin, so no part of it is shifted out of view at first.
    EXPECT_EQ(content.origin, window.origin) << c.what;
    EXPECT_DOUBLE_EQ(window.minX(), frame.minX() + f) << c.what;
    EXPECT_DOUBLE_EQ(window.maxX(), frame.maxX() - f) << c.what;
    // Only the arrow's side adds kArrowHeight to the inset, at the top for up and at the bottom
    // for down.
    EXPECT_DOUBLE_EQ(window.minY(), frame.minY() + f + (up ? arrow : 0)) << c.what;
    EXPECT_DOUBLE_EQ(window.maxY(), frame.maxY() - f - (up ? 0 : arrow)) << c.what;
    // Width is checked only when the content and both frame widths fit between the margins; the
    // 500-wide case fails this test and is skipped.
    if (c.content.width + 2 * f <= c.parent.width - 2 * PopoverPanel::kEdgeMargin) {
      EXPECT_EQ(window.width(), c.content.width) << c.what << ": shown whole across";
    }
    // Cut cases, such as 400-tall content shown at y 240 in a 480-tall parent, may show less than
    // the full height.
    if (!c.cut) {
      EXPECT_EQ(window.height(), c.content.height) << c.what << ": shown whole down";
    }
  }
}

TEST(PopoverPanel, ATapOutsideClosesItOnceAndATapOnItDoesNot) {
  Scene scene;
  auto panel = scene.show({245, 420}, {200, 150});
  int pressed = 0;
  auto button = std::make_shared<ui::Button>(Rect(10, 10, 80, 40));
  // The button counts its presses, so a tap on the content can be told apart from a tap that
  // closes the panel.
  button->addTarget({}, "press", [&](ui::Control&) { ++pressed; }, ui::ControlEvent::touchUpInside);
  panel->content()->addSubview(button);

  const Rect frame = panel->panelFrame();
  scene.fingers->tap(button->convertPointToView({40, 20}, nullptr));
  // Three points inside the frame's lower-left corner lands on the frame rather than the content,
  // and it must not close the panel.
  scene.fingers->tap({frame.minX() + 3, frame.maxY() - 3});  // on the frame, off the content
  scene.world.advance(1);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(scene.listener->dismissed, 0);
  EXPECT_EQ(panel->superview(), scene.parent.get());

  scene.fingers->tap({20, 20});
  // The panel counts as dismissed at once, but the delegate is only told after a second of world
  // time, when the panel has also left its parent.
  EXPECT_TRUE(panel->isDismissed());
  EXPECT_EQ(scene.listener->dismissed, 0) << "told once it has faded";
  scene.world.advance(1);
  EXPECT_EQ(scene.listener->dismissed, 1);
  EXPECT_EQ(panel->superview(), nullptr);
  // Calling dismissPanel again on a panel that is already gone does not reach the delegate a
  // second time.
  panel->dismissPanel();
  scene.world.advance(1);
  EXPECT_EQ(scene.listener->dismissed, 1);
}

TEST(PopoverPanel, TouchesOnItAndTheTouchThatClosesItAreItsOwn) {
  Scene scene;
  auto panel = scene.show({245, 420}, {200, 150});
  EXPECT_TRUE(panel->keepsTouchesToItself());
  // It covers the parent, so every touch there begins in it.
  EXPECT_EQ(scene.window->hitTest({20, 20}, nullptr), panel.get());
  EXPECT_TRUE(scene.window->hitTest({245, 400}, nullptr)->isDescendantOf(panel.get()));
  panel->dismissPanel();
  // As soon as dismissal begins, hit tests skip the panel and reach the parent.
  EXPECT_EQ(scene.window->hitTest({20, 20}, nullptr), scene.parent.get()) << "no longer in the way while it fades";
}

TEST(PopoverPanel, AMenuShowsItsTitleAndItemsAndReportsTheChosenIndex) {
  Scene scene;
  const std::vector<std::string> items = {"1.隐藏内置小说", "2.恢复内置小说", "3.取消未完下载", "4.进入编辑模式"};
  // The menu form builds its own content from a title and items; shown under a bar button at y 67,
  // its arrow points up with the tip exactly on the point.
  auto panel = PopoverPanel::showMenuAtPoint({282, 67}, scene.parent, "请选择操作：", items, scene.listener);
  scene.world.advance(1);
  scene.window->layoutIfNeeded();
  EXPECT_EQ(panel->items(), items);
  EXPECT_EQ(panel->arrowDirection(), PopoverPanel::ArrowDirection::up);
  EXPECT_EQ(panel->arrowPoint(), (Point{282, 67}));
  EXPECT_TRUE(inside(panel->panelFrame(), {0, 0, 320, 480}));

  std::vector<std::string> texts;
  // Walks the content depth first and collects every non-empty label text, so the title's place in
  // the order depends on subview order.
  std::function<void(ui::View&)> collect = [&](ui::View& v) {
    if (auto* label = dynamic_cast<ui::Label*>(&v); label && !label->text().empty()) texts.push_back(label->text());
    for (auto& sub : v.subviews()) collect(*sub);
  };
  collect(*panel->content());
  EXPECT_EQ(texts.front(), "请选择操作：");
  for (const auto& item : items) EXPECT_NE(std::find(texts.begin(), texts.end(), item), texts.end()) << item;

  ui::TableView* list = nullptr;
  // Searches only the content's direct subviews; if several are tables, the last one is kept.
  for (auto& sub : panel->content()->subviews()) {
    if (auto* table = dynamic_cast<ui::TableView*>(sub.get())) list = table;
  }
  ASSERT_TRUE(list);
  // Row 2's rectangle is converted to window coordinates, which the injector taps in.
  const Rect row = list->convertRectToView(list->rectForRowAtIndexPath({0, 2}), nullptr);
  scene.fingers->tap({row.midX(), row.midY()});
  // The reported index is the row's position in section 0, here the third item.
  EXPECT_EQ(scene.listener->chosen, std::vector<int>{2});
  scene.world.advance(1);
  EXPECT_EQ(panel->superview(), scene.parent.get()) << "a choice leaves the closing to the screen";
  panel->dismissPanel();
  scene.world.advance(1);
  EXPECT_EQ(scene.listener->dismissed, 1);
}

TEST(PopoverPanel, AMenuLongerThanItsParentScrollsInsideIt) {
  // Shown near the top, near the bottom and in the middle: the list ends
  // inside the panel's frame, so that its last item scrolls into view.
  for (double y : {60.0, 420.0, 240.0}) {
    Scene scene;
    // Thirty rows are far more than a 480-tall parent can show.
    std::vector<std::string> items(30, "一项");
    auto panel = PopoverPanel::showMenuAtPoint({160, y}, scene.parent, "请选择操作：", items, scene.listener);
    scene.world.advance(1);
    scene.window->layoutIfNeeded();
    const Rect frame = panel->panelFrame();
    EXPECT_TRUE(inside(frame, {0, 0, 320, 480})) << y;
    ui::TableView* list = nullptr;
    for (auto& sub : panel->content()->subviews()) {
      if (auto* table = dynamic_cast<ui::TableView*>(sub.get())) list = table;
    }
    ASSERT_TRUE(list) << y;
    const Rect shown = list->convertRectToView(list->bounds(), scene.parent.get());
    const double arrowBelow = panel->arrowDirection() == PopoverPanel::ArrowDirection::down ? PopoverPanel::kArrowHeight : 0;
    // The list ends at the frame's inner bottom edge, raised by kArrowHeight when the arrow is
    // below, so no row is hidden behind the frame.
    EXPECT_DOUBLE_EQ(shown.maxY(), frame.maxY() - PopoverPanel::kFrameWidth - arrowBelow) << y;
    // Content taller than the list's bounds means the list has to scroll.
    EXPECT_GT(list->contentSize().height, list->bounds().height()) << y;

    // Scrolls without animation and lays out again, so the rectangle of row 29 is current before
    // it is tapped.
    list->scrollToRowAtIndexPath({0, 29}, ui::TableViewScrollPosition::top, false);
    scene.window->layoutIfNeeded();
    const Rect last = list->convertRectToView(list->rectForRowAtIndexPath({0, 29}), nullptr);
    scene.fingers->tap({last.midX(), last.midY()});
    EXPECT_EQ(scene.listener->chosen, std::vector<int>{29}) << y;
  }
}

TEST(PopoverPanel, ADelegateThatHasGoneIsNotCalled) {
  Scene scene;
  auto panel = scene.show({160, 100}, {100, 100});
  // With the listener's only owning pointer dropped, a tap outside must still close and remove the
  // panel.
  scene.listener.reset();
  scene.fingers->tap({10, 400});
  scene.world.advance(1);
  EXPECT_EQ(panel->superview(), nullptr);
}

TEST(PopoverPanel, ItPaintsItsFrameAndArrowAndKeepsItsContentInside) {
  for (auto direction : {PopoverPanel::ArrowDirection::up, PopoverPanel::ArrowDirection::down}) {
    Scene scene;
    scene.parent->setBackgroundColor(graphics::Color::white());
    const bool up = direction == PopoverPanel::ArrowDirection::up;
    // Content taller than the room: it is cut at the frame.
    auto content = std::make_shared<ui::View>(Rect(0, 0, 200, 600));
    content->setBackgroundColor(graphics::Color::rgb(1, 0, 0));
    // Shown at y 60 the arrow points up, and shown at y 420 it points down; the ASSERT below
    // confirms which one.
    auto panel = PopoverPanel::showContentAtPoint(up ? Point{160, 60} : Point{160, 420}, scene.parent, content,
                                                  scene.listener);
    scene.world.advance(1);
    ASSERT_EQ(panel->arrowDirection(), direction);
    const auto shot = scene.window->render(1);
    // Dark is every channel under 0.4 and white is every channel over 0.95; the parent is white,
    // so white pixels show where the panel does not paint.
    auto dark = [&](Point p) {
      const auto c = shot.colorAt(p);
      return c.red < 0.4 && c.green < 0.4 && c.blue < 0.4;
    };
    auto white = [&](Point p) {
      const auto c = shot.colorAt(p);
      return c.red > 0.95 && c.green > 0.95 && c.blue > 0.95;
    };
    const Point tip = panel->arrowPoint();
    // Plus one for up, because the body then lies below the tip, and minus one for down.
    const double into = up ? 1 : -1;  // from the tip towards the body
    const std::string what = up ? "up" : "down";
    // Four points from the tip towards the body lies within the arrow, while kArrowHalfWidth to
    // either side at that depth lies outside it and shows the parent.
    EXPECT_TRUE(dark({tip.x, tip.y + 4 * into})) << what << ": the arrow";
    EXPECT_TRUE(white({tip.x - PopoverPanel::kArrowHalfWidth, tip.y + 4 * into})) << what << ": beside the arrow";
    EXPECT_TRUE(white({tip.x + PopoverPanel::kArrowHalfWidth, tip.y + 4 * into})) << what;
    const Rect frame = panel->panelFrame();
    const double bodyTop = frame.minY() + (up ? PopoverPanel::kArrowHeight : 0);
    const double bodyBottom = frame.maxY() - (up ? 0 : PopoverPanel::kArrowHeight);
    // Each corner rounded: the frame beside it, the background in its very tip.
    const double r = PopoverPanel::kCornerRadius;
    for (double x : {frame.minX(), frame.maxX()}) {
      for (double y : {bodyTop, bodyBottom}) {
        const double in = x == frame.minX() ? 1 : -1, down = y == bodyTop ? 1 : -1;
        EXPECT_TRUE(dark({x + 3 * in, y + r * down})) << what << ": the frame near " << x << ", " << y;
        EXPECT_TRUE(white({x + in, y + down})) << what << ": the corner at " << x << ", " << y;
      }
    }
    // The content shows inside the frame and nowhere past it.
    const auto inside = shot.colorAt({frame.midX(), (bodyTop + bodyBottom) / 2});
    EXPECT_GT(inside.red, 0.9);
    EXPECT_LT(inside.green, 0.1);
    EXPECT_TRUE(white({frame.midX(), up ? frame.maxY() + 3 : frame.minY() - 3})) << what;
  }
}
