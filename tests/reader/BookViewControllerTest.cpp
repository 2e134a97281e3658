#include <gtest/gtest.h>

#include "components/TipOverlay.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"
#include "reader/MyToolbar.h"
#include "tests/reader/ReaderBench.h"

using testsupport::ReaderBench;
using foundation::UserDefaults;

namespace {

class ReaderTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
};

}  // namespace

TEST_F(ReaderTest, FirstOpenShowsTheFirstPageWithItsLabels) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  EXPECT_EQ(r.view()->frame(), (graphics::Rect(0, 0, 320, 480)));
  const uint32_t n = bench.pages();
  ASSERT_GT(n, 2u);
  EXPECT_EQ(r.topLabel()->text(), foundation::format("第一章 雨巷 页码 1/%d - 章节 1/5", n));
  EXPECT_EQ(r.tipText()->text(), foundation::format("1/%d", n));
  EXPECT_EQ(r.jumpPageSlider()->minimumValue(), 1);
  EXPECT_EQ(r.jumpPageSlider()->maximumValue(), n);
  EXPECT_EQ(r.jumpPageSlider()->value(), 1);
  // The left slot shows the chapter's last page, the right one page 1.
  EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{0xFFFFFFFFu, 0, 1}));
  EXPECT_EQ(r.scrollView()->contentOffset(), (graphics::Point{320, 0}));
  EXPECT_EQ(r.scrollView()->contentSize(), (graphics::Size{960, 480}));
}

TEST_F(ReaderTest, TapZonesTurnPagesAndToggleTheControls) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  const uint32_t n = bench.pages();
  bench.tap(300, 240);  // the first tap also puts the first-run picture away
  EXPECT_EQ(r.currIndex(), 1);
  EXPECT_EQ(r.tipText()->text(), foundation::format("2/%d", n));
  EXPECT_EQ(UserDefaults::standard().getString("hasShownTipsImage"), "1");
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 1);
  EXPECT_EQ(r.toolBar()->alpha(), 0);  // a turn hides the controls
  bench.tap(20, 240);
  EXPECT_EQ(r.currIndex(), 0);
  bench.tap(160, 240);
  EXPECT_EQ(r.toolBar()->alpha(), 1);
  EXPECT_TRUE(r.topLabel()->isHidden());
  bench.tap(160, 240);
  EXPECT_EQ(r.toolBar()->alpha(), 0);
  EXPECT_FALSE(r.topLabel()->isHidden());
  EXPECT_EQ(r.adSuperView()->alpha(), 1);
}

TEST_F(ReaderTest, TapZoneLimitsForEveryDevice) {
  struct Case {
    const char* device;
    double x, y;
    const char* expected;  // "back", "toggle", "forward" or "ignored"
  };
  const Case cases[] = {
      {"phone", 99.9, 200, "back"},      {"phone", 100.0, 200, "toggle"},   {"phone", 220.9, 200, "toggle"},
      {"phone", 221.0, 200, "forward"},  {"phone", 300, 63.9, "ignored"},   {"phone", 300, 64.0, "forward"},
      {"phone", 300, 420.7, "forward"},  {"phone", 300, 421.0, "ignored"},  {"phone568", 300, 500.7, "forward"},
      {"phone568", 300, 501.0, "ignored"}, {"tablet", 149.5, 500, "back"},  {"tablet", 150.0, 500, "toggle"},
      {"tablet", 618.9, 500, "toggle"},  {"tablet", 619.0, 500, "forward"}, {"tablet", 700, 964.9, "forward"},
      {"tablet", 700, 965.0, "ignored"},
  };
  for (const Case& c : cases) {
    testsupport::TestWorld w;
    testsupport::ScopedDevice d(c.device);
    ReaderBench bench(w);
    auto& r = *bench.reader;
    bench.tap(300 > bench.window->bounds().width() ? 10 : 160, 300);  // put the first-run picture away
    bench.tap(160, 300);
    if (r.toolBar()->alpha() != 0) bench.tap(160, 300);
    ASSERT_EQ(r.toolBar()->alpha(), 0) << c.device;
    bench.tap(c.device == std::string("tablet") ? 700 : 300, 300);  // to page 1, so that "back" can go back
    ASSERT_EQ(r.currIndex(), 1);
    r.userDidTapView({foundation::format("%f", c.x), foundation::format("%f", c.y)});
    bench.settle();
    const std::string what = r.currIndex() == 0 ? "back"
                             : r.currIndex() == 2 ? "forward"
                             : r.toolBar()->alpha() == 1 ? "toggle"
                                                         : "ignored";
    EXPECT_EQ(what, c.expected) << c.device << " " << c.x << "," << c.y;
  }
}

TEST_F(ReaderTest, SwipesTurnPagesAndASwipeBackTurnsBack) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  bench.drag(300, 20);
  EXPECT_EQ(r.currIndex(), 1);
  EXPECT_EQ(r.scrollView()->contentOffset(), (graphics::Point{320, 0}));
  EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{0, 1, 2}));
  bench.drag(20, 300);
  EXPECT_EQ(r.currIndex(), 0);
  EXPECT_EQ(r.scrollView()->contentOffset(), (graphics::Point{320, 0}));
  // A short drag settles back: no page changes, and it is no tap either.
  bench.drag(200, 170);
  EXPECT_EQ(r.currIndex(), 0);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 0);
}

TEST_F(ReaderTest, TurnsCrossChapterAndBookEnds) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  bench.tap(20, 240);  // before the first page of the book
  EXPECT_EQ(r.currIndex(), 0);
  EXPECT_EQ(r.currentSpineIndex(), 0);
  ASSERT_TRUE(r.HUD());
  EXPECT_EQ(r.HUD()->labelText(), "前面没有啦 :)");

  const uint32_t first = bench.pages();
  for (uint32_t i = 0; i + 1 < first; ++i) bench.tap(300, 240);
  EXPECT_EQ(r.currIndex(), static_cast<int32_t>(first - 1));
  bench.tap(300, 240);  // past the chapter's last page: the next chapter at page 1
  EXPECT_EQ(r.currentSpineIndex(), 1);
  EXPECT_EQ(r.currIndex(), 0);
  EXPECT_NE(r.topLabel()->text().find("页码 1/"), std::string::npos);

  bench.tap(20, 240);  // back from page 0: the previous chapter at its last page
  EXPECT_EQ(r.currentSpineIndex(), 0);
  EXPECT_EQ(r.currIndex(), static_cast<int32_t>(first - 1));
  EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{999, 1000, 1001}));
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), static_cast<int64_t>(first - 1));

  // To the end of the book.
  r.userDidTapView({"300.0", "240.0"});
  UserProfile::setBookTag("青石渡");
  for (int guard = 0; guard < 500 && !(r.currentSpineIndex() == 4 && r.currIndex() + 1 == int32_t(bench.pages()));
       ++guard) {
    bench.tap(300, 240);
  }
  ASSERT_EQ(r.currentSpineIndex(), 4);
  bench.tap(300, 240);
  EXPECT_EQ(r.HUD()->labelText(), "下面没有啦 :)");
  EXPECT_EQ(r.currentSpineIndex(), 4);
  EXPECT_EQ(r.currIndex() + 1, int32_t(bench.pages()));
}

TEST_F(ReaderTest, ReopeningRestoresChapterAndPage) {
  {
    ReaderBench bench(world);
    bench.tap(300, 240);
    bench.tap(300, 240);
    ASSERT_EQ(bench.reader->currIndex(), 2);
  }
  UserProfile::resetForLaunch();
  {
    ReaderBench bench(world);
    EXPECT_EQ(bench.reader->currIndex(), 2);
    EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{1, 2, 3}));
  }
}

TEST_F(ReaderTest, ALargerTextSizeWithFewerPagesShowsAndStoresTheLastPage) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  const uint32_t before = bench.pages();
  for (uint32_t i = 0; i + 1 < before; ++i) r.gotoNextPage();
  bench.draw();
  ASSERT_EQ(r.currIndex(), int32_t(before - 1));
  for (int i = 0; i < 3; ++i) r.decreaseFontSize();
  bench.draw();
  const uint32_t after = bench.pages();
  ASSERT_LT(after, before);
  EXPECT_EQ(r.currentTextSize(), 13);
  EXPECT_EQ(r.currIndex(), int32_t(after - 1));
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), int64_t(after - 1));
  EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_青石渡"), 13);
  r.decreaseFontSize();  // 13 is the smallest
  EXPECT_EQ(r.currentTextSize(), 13);
}

TEST_F(ReaderTest, TextSizeStepsStopAtTheirLimits) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  for (int i = 0; i < 12; ++i) r.increaseFontSize();
  EXPECT_EQ(r.currentTextSize(), 37);
  UserProfile::setUserCurrentTextSize(15);
  r.reloadView();
  r.decreaseFontSize();
  EXPECT_EQ(r.currentTextSize(), 13);
}

TEST_F(ReaderTest, ABookmarkAddedTwiceIsRefusedTheSecondTime) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  r.addToBookMarkClicked();
  EXPECT_EQ(r.HUD()->labelText(), "已加入书签.");
  r.addToBookMarkClicked();
  EXPECT_EQ(r.HUD()->labelText(), "书签已存在.");
  auto marks = UserDefaults::standard().getArray("bookmarks_青石渡");
  ASSERT_TRUE(marks);
  ASSERT_EQ(marks->size(), 1u);
  EXPECT_EQ(*(*marks)[0].asString(), foundation::format("第一章 雨巷-0-%d-0-17", bench.pages()));
  r.increaseFontSize();
  bench.draw();
  r.addToBookMarkClicked();
  EXPECT_EQ(UserDefaults::standard().getArray("bookmarks_青石渡")->size(), 2u);
}

TEST_F(ReaderTest, SliderChoosesAPageAndReloadsOnRelease) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  bench.tap(160, 240);  // picture away, controls shown
  if (r.toolBar()->alpha() == 0) bench.tap(160, 240);
  ASSERT_EQ(r.toolBar()->alpha(), 1);
  auto& slider = *r.jumpPageSlider();
  slider.setValue(3.99);
  slider.sendActionsForControlEvents(ui::ControlEvent::valueChanged);
  EXPECT_EQ(r.currIndex(), 2);
  EXPECT_EQ(r.tipText()->text(), foundation::format("3/%d", bench.pages()));
  EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{0xFFFFFFFFu, 0, 1}));  // nothing reloaded yet
  slider.sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
  bench.draw();
  EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 2);
  EXPECT_EQ(r.toolBar()->alpha(), 0);
}

TEST_F(ReaderTest, GoingBackPopsAndMarksTheReturn) {
  ReaderBench bench(world);
  bench.reader->goback();
  bench.settle();
  EXPECT_EQ(bench.nav->viewControllers().size(), 1u);
  EXPECT_EQ(UserDefaults::standard().getBool("isBackFromReading"), true);
}

TEST_F(ReaderTest, BrokenBooksDoNotBreakTheScreen) {
  struct Case {
    const char* what;
    std::vector<std::string> spine, titles;
    int32_t storedChapter;
  };
  const Case cases[] = {
      {"empty spine", {}, {}, 0},
      {"short title list", {"chapter01.txt", "chapter02.txt"}, {"第一章 雨巷"}, 1},
      {"stored chapter past the end", {"chapter01.txt"}, {"第一章 雨巷"}, 7},
      {"spine leaving the folder", {"../青石渡/chapter01.txt", "/etc/passwd"}, {"a", "b"}, 1},
  };
  for (const Case& c : cases) {
    testsupport::TestWorld w;
    auto book = testsupport::builtInBook();
    book->set_spine(c.spine);
    book->set_spineTitle(c.titles);
    foundation::UserDefaults::standard().set("currentSpine_青石渡", c.storedChapter);
    ReaderBench bench(w, book);
    auto& r = *bench.reader;
    EXPECT_GE(r.currentSpineIndex(), 0) << c.what;
    EXPECT_LE(r.currentSpineIndex(), std::max(0, int32_t(c.spine.size()) - 1)) << c.what;
    bench.tap(300, 240);
    bench.tap(20, 240);
    if (std::string(c.what) == "short title list") EXPECT_NE(r.topLabel()->text().find("chapter02"), std::string::npos);
    if (std::string(c.what) == "spine leaving the folder") {
      EXPECT_EQ(r.detailItem()->contents(), std::optional<std::string>("."));
    }
  }
}

TEST(ReaderScreens, RenderWithControlsHiddenAndShownOnEveryDevice) {
  for (const char* device : {"phone", "phone568", "tablet"}) {
    testsupport::TestWorld world;
    testsupport::ScopedDevice d(device);
    ReaderBench bench(world);
    bench.settle(3);  // the banner arrives and hides the controls
    const std::string stem = std::string("reader-") + device;
    ASSERT_TRUE(bench.window->savePNG(stem + "-tip.png"));
    bench.tap(160, 300);  // the first-run picture goes; the controls show
    if (bench.reader->toolBar()->alpha() == 0) bench.tap(160, 300);
    ASSERT_TRUE(bench.window->savePNG(stem + "-controls.png"));
    bench.tap(160, 300);
    bench.tap(bench.window->bounds().width() - 20, 300);
    EXPECT_EQ(bench.reader->currIndex(), 1) << device;
    const double width = bench.window->bounds().width();
    bench.drag(width - 20, 20);  // a swipe to page 3
    ASSERT_TRUE(bench.window->savePNG(stem + "-page3.png"));
    EXPECT_EQ(bench.reader->currIndex(), 2) << device;
  }
}
