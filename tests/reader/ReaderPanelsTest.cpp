// The reader's settings panel and chapter list, driven from its toolbar.
#include <gtest/gtest.h>

#include <functional>

#include "components/GradientButton.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "reader/MyToolbar.h"
#include "reader/ReadStyle.h"
#include "tests/reader/ReaderBench.h"

using foundation::UserDefaults;
using graphics::Point;
using graphics::Rect;
using testsupport::ReaderBench;

namespace {

// The topmost visible button under `root` showing `title`.
ui::Button* findButton(ui::View& root, const std::string& title) {
  // Children are walked last to first, so a later sibling, which draws on top, is found before an
  // earlier one with the same title. Because descendants are searched before the view itself, a
  // match deep in a subtree wins over that subtree's root.
  for (auto it = root.subviews().rbegin(); it != root.subviews().rend(); ++it) {
    // A hidden subtree, or one with alpha below 0.01, is skipped as a whole, so the buttons of a
    // faded toolbar can never be matched.
    if ((*it)->isHidden() || (*it)->alpha() < 0.01) continue;
    if (auto* found = findButton(**it, title)) return found;
  }
  // The view itself is tested only when no child matched. A non-button, or a button with another
  // title, gives nullptr.
  auto* button = dynamic_cast<ui::Button*>(&root);
  return button && button->currentTitle() == title ? button : nullptr;
}

// Passing nullptr as the target converts into window coordinates, which are the coordinates the
// taps below are given in.
Point centreInWindow(const ui::View& view) { return view.convertPointToView(view.bounds().center(), nullptr); }

// Adds the steps the panel tests share to ReaderBench: bringing up the controls, tapping a button
// by its title, reaching the presented chapter list and choosing a chapter through the store.
struct PanelsBench : ReaderBench {
  using ReaderBench::ReaderBench;

  // The banner arrives (and hides the controls) first; the first tap puts
  // the first-run picture away; the controls show.
  void showControls() {
    settle(3);
    // Taps the middle up to three times, because one tap may only put the first-run picture away.
    // The loop stops as soon as the toolbar's alpha is no longer 0.
    for (int i = 0; i < 3 && reader->toolBar()->alpha() == 0; ++i) tap(160, 300);
    // Fails at once if three taps did not bring the toolbar to full opacity.
    ASSERT_EQ(reader->toolBar()->alpha(), 1);
  }
  void tapButton(const std::string& title) {
    // The button is looked up afresh on each call, so buttons inside a panel opened by an earlier
    // tap are found too.
    auto* button = findButton(*window, title);
    ASSERT_TRUE(button) << title;
    const Point p = centreInWindow(*button);
    tap(p.x, p.y);
  }
  std::shared_ptr<SpineListViewController> list() const {
    // Empty when nothing is presented or when the presented controller is not the chapter list.
    // The cast goes through shared_from_this to get an owning pointer from the raw one.
    return std::dynamic_pointer_cast<SpineListViewController>(
        nav->presentedViewController() ? nav->presentedViewController()->shared_from_this() : nullptr);
  }
  // As the list does on a choice: stores the place, then tells the reader,
  // which reads the place back from the store.
  void chooseThroughStore(int32_t chapter, int32_t page, int32_t rowTold) {
    // The store is written and synced before the reader is told, so the reader's read-back sees
    // these values. rowTold may differ from chapter; a later test uses this to show that the row
    // is not what the reader goes by.
    UserProfile::setUserCurrentSpine(chapter);
    UserProfile::setUserCurrentPage(page);
    UserProfile::sync();
    reader->didFinishChooseSpine(rowTold);
    // Draws so that the page views and labels show the new place before the caller checks them.
    draw();
  }
  void tapListRow(int row) {
    auto& table = *list()->myTableView();
    // The row is scrolled to the top without animation so that its cell exists and lies on screen.
    // layoutIfNeeded then places the cell before its rect is converted.
    table.scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::top, false);
    window->layoutIfNeeded();
    // rectForRowAtIndexPath is in table coordinates; converting it to nullptr gives the window
    // point the tap needs.
    const Rect r = table.convertRectToView(table.rectForRowAtIndexPath({0, row}), nullptr);
    tap(r.midX(), r.midY());
  }
};

// Each test gets its own world, whose advance drives the benches, and a phone device scope for its
// whole duration.
class ReaderPanelsTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
};

}  // namespace

// Each device case has its own world and device scope, so nothing carries over from one device to
// the next.
TEST(ReaderPanels, TheSettingsPanelPointsAtTheSettingsButtonOnEveryDevice) {
  struct Case {
    const char* device;
    Point point;
  };
  // The expected arrow point in the reader view, one per device. Its x is checked against the
  // settings button's span below.
  const Case cases[] = {{"phone", {245, 420}}, {"phone568", {245, 500}}, {"tablet", {500, 960}}};
  for (const Case& c : cases) {
    testsupport::TestWorld world;
    testsupport::ScopedDevice d(c.device);
    PanelsBench bench(world);
    bench.showControls();
    auto* settingsButton = findButton(*bench.window, "设置");
    ASSERT_TRUE(settingsButton) << c.device;
    bench.tapButton("设置");
    auto panel = bench.reader->pv();
    ASSERT_TRUE(panel) << c.device;
    // The panel is a child of the reader's own view, not of the window, so arrowPoint is in the
    // reader view's coordinates.
    EXPECT_EQ(panel->superview(), bench.reader->view().get());
    EXPECT_EQ(panel->arrowPoint(), c.point) << c.device;
    EXPECT_EQ(panel->arrowDirection(), PopoverPanel::ArrowDirection::down);
    // The arrow stands over the button that opened it, the panel within the screen.
    const Rect button = settingsButton->convertRectToView(settingsButton->bounds(), bench.reader->view().get());
    EXPECT_GE(c.point.x, button.minX()) << c.device;
    EXPECT_LE(c.point.x, button.maxX()) << c.device;
    // The panel must lie inside the reader view on the left, top and right; its bottom edge is not
    // checked.
    const Rect frame = panel->panelFrame();
    EXPECT_GE(frame.minX(), 0);
    EXPECT_GE(frame.minY(), 0);
    EXPECT_LE(frame.maxX(), bench.reader->view()->bounds().width());
    // Since findButton skips hidden and transparent views, finding A+ shows that the panel's
    // contents are actually visible.
    EXPECT_TRUE(findButton(*bench.window, "A+")) << c.device;
  }
}

// The panel's buttons sit over the page's tap zones. The panel must swallow those taps and the tap
// that closes it, and only the tap after that turns the page.
TEST_F(ReaderPanelsTest, TapsOnThePanelAndTheTapThatClosesItTurnNoPage) {
  PanelsBench bench(world);
  bench.showControls();
  bench.tapButton("设置");
  auto panel = bench.reader->pv();
  ASSERT_TRUE(panel);
  // The size is taken before A+, which should raise it by 2.
  const int32_t size = bench.reader->currentTextSize();

  bench.tapButton("日/夜");  // lies over the right tap zone
  bench.tapButton("A+");     // over the middle zone
  // Still at index 0, so the 日/夜 tap over the right zone did not turn the page.
  EXPECT_EQ(bench.reader->currIndex(), 0);
  EXPECT_EQ(bench.reader->toolBar()->alpha(), 1) << "the controls stay";
  EXPECT_EQ(bench.reader->currentTextSize(), size + 2);
  EXPECT_EQ(bench.reader->pv(), panel);

  bench.tap(300, 100);  // outside the panel, in the right tap zone: only closes it
  EXPECT_EQ(bench.reader->currIndex(), 0);
  EXPECT_EQ(bench.reader->toolBar()->alpha(), 1);
  EXPECT_FALSE(bench.reader->pv()) << "let go once the panel has gone";
  EXPECT_EQ(panel->superview(), nullptr);

  bench.tap(300, 100);  // the page's own taps again
  // Index 0 becomes 1: the right zone turns the page forward once the panel is gone.
  EXPECT_EQ(bench.reader->currIndex(), 1);
}

// Weak pointers track panel lifetimes: once the reader no longer holds a panel, the panel and its
// content must be freed.
TEST_F(ReaderPanelsTest, TheSettingsScreenLivesAsLongAsItsPanel) {
  PanelsBench bench(world);
  bench.showControls();
  // changeFontSize is called directly to open the panel; pv() holds the panel afterwards.
  bench.reader->changeFontSize();
  bench.settle();
  // A second opening replaces the first panel; the first one's dismissal leaves the second alone.
  std::weak_ptr<PopoverPanel> first = bench.reader->pv();
  bench.reader->changeFontSize();
  bench.settle();
  // The first panel is freed, not merely replaced in pv().
  EXPECT_TRUE(first.expired());
  ASSERT_TRUE(bench.reader->pv());
  std::weak_ptr<PopoverPanel> second = bench.reader->pv();
  std::weak_ptr<ui::View> content = bench.reader->pv()->content();
  // (20, 100) lies outside the panel, so the tap closes it. With pv() cleared, both the panel and
  // the view it showed must be freed.
  bench.tap(20, 100);
  EXPECT_FALSE(bench.reader->pv());
  EXPECT_TRUE(second.expired());
  EXPECT_TRUE(content.expired());
}

TEST_F(ReaderPanelsTest, TheNightSwatchShowsTheNightStyleAndTheDayNightButtonTheStoredOne) {
  PanelsBench bench(world);
  bench.showControls();
  // The banner is forced visible so that the night style's dimming to 0.4, and the later return to
  // 1.0, can be seen.
  bench.reader->adView()->setAlpha(1);
  bench.tapButton("设置");
  // detailItem is the laid-out chapter; a changed pointer shows that the pages were laid out
  // again.
  const JJChapter* before = bench.reader->detailItem();
  bench.tapButton("夜间");
  auto& r = *bench.reader;
  // The night swatch stores index 7 and the reader switches to it. The window background becomes
  // the bg_08.png pattern.
  EXPECT_EQ(UserDefaults::standard().getInteger("userReadStyle"), 7);
  EXPECT_EQ(r.styleIndex(), 7);
  EXPECT_EQ(r.adView()->alpha(), 0.4);
  EXPECT_EQ(bench.window->backgroundColor(), graphics::Fill::pattern(graphics::Image::named("bg_08.png")));
  EXPECT_NE(r.detailItem(), before) << "the pages are laid out again in the night style";

  UserDefaults::standard().set("userReadStyle", 2);  // as another screen might have stored it
  const JJChapter* night = bench.reader->detailItem();
  // 日/夜 does not toggle from the current style: it reloads whatever the store holds, here 2. The
  // reader therefore goes from night to style 2, and the banner returns to full opacity.
  bench.tapButton("日/夜");
  EXPECT_NE(r.detailItem(), night) << "the pages are laid out again";
  EXPECT_EQ(r.styleIndex(), 2);
  EXPECT_EQ(UserDefaults::standard().getInteger("userReadStyle"), 2);
  EXPECT_EQ(r.adView()->alpha(), 1.0);
}

// Fewer titles than chapters are given, yet the list must still have a row for each chapter, with
// the reader's titles filling the rows past the given ones.
TEST_F(ReaderPanelsTest, TheChapterListHasARowForEveryChapterOfTheSpine) {
  auto book = testsupport::builtInBook();
  book->set_spineTitle({"第一章 雨巷", "第二章"});  // shorter than the spine
  PanelsBench bench(world, book);
  bench.showControls();
  // Moves the reader to chapter 2, page 0 first, so the list should open with 2 as its current
  // chapter.
  bench.chooseThroughStore(2, 0, 2);
  ASSERT_EQ(bench.reader->currentSpineIndex(), 2);
  bench.reader->showChapterIndex();
  auto list = bench.list();
  ASSERT_TRUE(list) << "presented by the navigation controller";
  EXPECT_EQ(list->currentSpineIndex(), 2) << "the reader's chapter is the list's current one";
  // Straight after showChapterIndex the list is still appearing, which shows it was presented with
  // animation; settle lets the animation finish.
  EXPECT_EQ(list->appearance(), ui::ViewController::Appearance::appearing) << "animated";
  bench.settle();
  EXPECT_EQ(list->appearance(), ui::ViewController::Appearance::appeared);
  // The two titles given cover only rows 0 and 1, so this count comes from the reader, not from
  // the titles.
  EXPECT_EQ(list->myTableView()->numberOfRows(), bench.reader->chapterCount());
  EXPECT_EQ(list->_spineTitle()[0], "第一章 雨巷");
  EXPECT_EQ(list->_spineTitle()[4], bench.reader->chapterTitle(4));
  EXPECT_FALSE(list->_spineTitle()[4].empty());
  EXPECT_EQ(list->bookName(), "青石渡");
}

TEST_F(ReaderPanelsTest, ChoosingAChapterOpensItAtItsFirstPage) {
  PanelsBench bench(world);
  bench.showControls();
  // Moves to page index 1. Choosing row 3 below must then land on chapter index 3 at page index 0,
  // not keep the old page.
  bench.tap(300, 300);  // to page 2
  bench.showControls();
  bench.tapButton("目录");
  ASSERT_TRUE(bench.list());
  EXPECT_EQ(bench.list()->currentSpineIndex(), 0);
  bench.tapListRow(3);
  EXPECT_FALSE(bench.list());
  auto& r = *bench.reader;
  EXPECT_EQ(r.currentSpineIndex(), 3);
  EXPECT_EQ(r.currIndex(), 0);
  // The labels count from one: page index 0 shows 页码 1/, and chapter index 3 of five shows 章节 4/5.
  EXPECT_NE(r.topLabel()->text().find("页码 1/"), std::string::npos) << r.topLabel()->text();
  EXPECT_NE(r.topLabel()->text().find("章节 4/5"), std::string::npos) << r.topLabel()->text();
  // The choice is stored under a key made of currentSpine_ followed by the book name.
  EXPECT_EQ(UserDefaults::standard().getInteger("currentSpine_青石渡"), 3);
}

TEST_F(ReaderPanelsTest, TheChosenChapterIsReadBackFromTheStoreNotFromTheRow) {
  PanelsBench bench(world);
  // Stores chapter 2, page 1 but tells the reader row 4. The reader lands on 2 and 1, so it reads
  // the stored place and does not use the row.
  bench.chooseThroughStore(2, 1, 4);
  EXPECT_EQ(bench.reader->currentSpineIndex(), 2);
  EXPECT_EQ(bench.reader->currIndex(), 1);
}

// The bookmark records the text size along with the place. After moving on and enlarging the text,
// choosing the bookmark must restore both.
TEST_F(ReaderPanelsTest, ABookmarkOpensItsPageAtItsTextSize) {
  PanelsBench bench(world);
  bench.showControls();
  bench.tap(300, 300);
  bench.tap(300, 300);  // page 3 of the first chapter, at 17 points
  bench.reader->addToBookMarkClicked();
  // Each step adds 2 points, so two steps take 17 to the 21 asserted below.
  bench.reader->increaseFontSize();
  bench.reader->increaseFontSize();
  bench.reader->gotoNextSpine();
  bench.settle();
  ASSERT_EQ(bench.reader->currentTextSize(), 21);
  ASSERT_EQ(bench.reader->currentSpineIndex(), 1);

  bench.showControls();
  bench.tapButton("目录");
  // 书签 switches the presented list to the bookmarks, which hold only the one just added.
  bench.tapButton("书签");
  ASSERT_EQ(bench.list()->myTableView()->numberOfRows(), 1);
  bench.tapListRow(0);
  EXPECT_FALSE(bench.list());
  auto& r = *bench.reader;
  EXPECT_EQ(r.currentSpineIndex(), 0);
  // Index 2 is the third page, where the bookmark was added.
  EXPECT_EQ(r.currIndex(), 2);
  EXPECT_EQ(r.currentTextSize(), 17);
  EXPECT_FALSE(UserProfile::shouldReload()) << "the reader lowered the flag once it had reloaded";
}

// Close dismisses the list without moving: the reader stays at chapter 0, page index 1, and the
// stored page for the book stays 1.
TEST_F(ReaderPanelsTest, ClosingTheListChangesNothing) {
  PanelsBench bench(world);
  bench.showControls();
  bench.tap(300, 300);
  bench.showControls();
  bench.tapButton("目录");
  bench.tapButton("关闭");
  EXPECT_FALSE(bench.list());
  EXPECT_EQ(bench.reader->currentSpineIndex(), 0);
  EXPECT_EQ(bench.reader->currIndex(), 1);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 1);
}

// Both screens are kept past the end of the bench, which releases the reader. Each delegate must
// then read as empty, and calls on the settings screen must still run.
TEST_F(ReaderPanelsTest, NeitherPanelKeepsItsReaderAlive) {
  std::shared_ptr<SettingsViewController> settings;
  std::shared_ptr<SpineListViewController> list;
  std::weak_ptr<BookViewController> weakReader;
  {
    PanelsBench bench(world);
    bench.showControls();
    bench.tapButton("目录");
    list = bench.list();
    bench.tapButton("关闭");
    bench.tapButton("设置");
    weakReader = bench.reader;
    ASSERT_TRUE(list && list->delegate());
    // The settings screen as the panel shows it.
    for (auto* v = bench.reader->pv()->content().get(); v; v = v->superview()) {
      if (auto* owner = dynamic_cast<SettingsViewController*>(v->viewController())) {
        settings = std::static_pointer_cast<SettingsViewController>(owner->shared_from_this());
      }
    }
    ASSERT_TRUE(settings && settings->delegate());
  }
  // The reader is freed even though the list and the settings screen are still held here.
  EXPECT_TRUE(weakReader.expired());
  EXPECT_FALSE(list->delegate());
  EXPECT_FALSE(settings->delegate());
  settings->increaseFont();  // nobody to tell, nothing breaks
  settings->changeReadingStyle(nullptr);
}
