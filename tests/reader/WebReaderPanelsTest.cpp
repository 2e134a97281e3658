// The web-view reader's settings panel and chapter list.
#include <gtest/gtest.h>

#include "components/GradientButton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "reader/SpineListViewController.h"
#include "tests/reader/WebReaderBench.h"

using foundation::UserDefaults;
using graphics::Point;
using graphics::Rect;
using testsupport::WebReaderBench;

namespace {

// What covers the window: a screen inside a navigation controller presents
// through it.
std::shared_ptr<SpineListViewController> listOf(WebReaderBench& bench) {
  // Null both when nothing is presented and when the presented screen is not a
  // SpineListViewController, so a test can check that the chapter list has closed with
  // EXPECT_FALSE(listOf(bench)).
  auto* shown = bench.nav->presentedViewController();
  return shown ? std::dynamic_pointer_cast<SpineListViewController>(shown->shared_from_this()) : nullptr;
}

// Taps the centre of a row in section 0 through the touch injector, so the tap goes through
// hit-testing as a real touch would. The list must already be shown, because listOf's result is
// dereferenced without a check.
void tapRow(WebReaderBench& bench, int row) {
  auto& table = *listOf(bench)->myTableView();
  // Lays out first so the row rectangle read next is current.
  bench.window->layoutIfNeeded();
  // Converting to a null view gives window coordinates, which are what the injector taps.
  const Rect r = table.convertRectToView(table.rectForRowAtIndexPath({0, row}), nullptr);
  bench.touches->tap({r.midX(), r.midY()});
  bench.settle();
}

}  // namespace

// Each device has its own arrow point; phone568 differs from phone only in y. A tap outside must
// close the panel and free it.
TEST(WebReaderPanels, TheSettingsPanelOpensAtItsPointOnEveryDeviceAndIsLetGoWhenItCloses) {
  const std::pair<const char*, Point> cases[] = {{"phone", {245, 420}}, {"phone568", {245, 500}}, {"tablet", {600, 960}}};
  for (auto [device, point] : cases) {
    testsupport::TestWorld world;
    testsupport::ScopedDevice d(device);
    WebReaderBench bench(world);
    bench.reader->openSettingView();
    bench.settle();
    auto panel = bench.reader->pv();
    ASSERT_TRUE(panel) << device;
    EXPECT_EQ(panel->superview(), bench.reader->view().get());
    EXPECT_EQ(panel->arrowPoint(), point) << device;
    // Only a weak reference is kept once the local pointer is reset, so expiry shows that nothing
    // else still holds the closed panel.
    std::weak_ptr<PopoverPanel> weak = panel;
    panel.reset();
    bench.touches->tap({20, 100});  // outside the panel
    bench.settle();
    EXPECT_FALSE(bench.reader->pv()) << device;
    EXPECT_TRUE(weak.expired()) << device;
  }
}

// The bookmark is saved at page 3 and size 17 before the size grows to 19. Opening it must bring
// back both the page and the older size.
TEST(WebReaderPanels, TheListOpensAChapterAtItsFirstPageAndABookmarkAtItsPageAndSize) {
  testsupport::TestWorld world;
  testsupport::ScopedDevice device("phone");
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  r.gotoPageInCurrentSpine(3);
  bench.settle();
  r.addToBookMarkClicked();
  r.increaseFontSize();
  bench.settle();
  // 17 plus one step of 2; the size must differ from the bookmark's 17 for the later check to mean
  // anything.
  ASSERT_EQ(r.currentTextSize(), 19);

  r.showChapterIndex();
  bench.settle();
  auto list = listOf(bench);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->modalTransitionStyle(), ui::ViewController::ModalTransition::crossDissolve);
  // One row per chapter of the built-in book, which has five.
  EXPECT_EQ(list->myTableView()->numberOfRows(), 5);
  tapRow(bench, 2);
  EXPECT_FALSE(listOf(bench));
  EXPECT_EQ(r.currentSpineIndex(), 2);
  EXPECT_EQ(r.currIndex(), 0);

  r.showChapterIndex();
  bench.settle();
  list = listOf(bench);
  // Switches the list from chapters to bookmarks; only the one saved above is listed.
  list->bookmarkButton()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  bench.settle();
  ASSERT_EQ(list->myTableView()->numberOfRows(), 1);
  tapRow(bench, 0);
  bench.settle();
  EXPECT_FALSE(listOf(bench));
  EXPECT_EQ(r.currentSpineIndex(), 0);
  EXPECT_EQ(r.currIndex(), 3);
  EXPECT_EQ(r.currentTextSize(), 17);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 3);
}
