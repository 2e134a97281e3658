/*
 * Tests BookViewController, the paged reader, through ReaderBench on the built-in book, mostly on
 * the phone preset that the fixture sets. The reader keeps three page views in a scroll view three
 * pages wide and shows the middle one; bench.slots() reports what each view holds, and turns,
 * slider releases and text size steps refill them. Reading state lives in UserDefaults under
 * per-book keys for page, text size and bookmarks, plus shared keys for the style and the
 * first-run picture, and many cases read it back from there.
 */
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "components/TipOverlay.h"
#include "platform/foundation/CurrentDate.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"
#include "reader/JJPage.h"
#include "reader/MyToolbar.h"
#include "tests/reader/ReaderBench.h"

using testsupport::ReaderBench;
using foundation::UserDefaults;

namespace {

// Each TEST_F gets a fresh world and the phone preset; cases that need another device or a clean
// world build their own inside their loop.
class ReaderTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
};

}  // namespace

TEST_F(ReaderTest, FirstOpenShowsTheFirstPageWithItsLabels) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  // On the phone the scroll view holds three 320-point pages, 960 wide, and the offset of 320
  // shows the middle one.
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

// Right taps turn forward, left taps turn back and middle taps toggle the controls; while the
// controls show, the top label is hidden, and a second middle tap reverses both.
TEST_F(ReaderTest, TapZonesTurnPagesAndToggleTheControls) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  const uint32_t n = bench.pages();
  bench.tap(300, 240);  // the first tap also puts the first-run picture away
  EXPECT_EQ(r.currIndex(), 1);
  EXPECT_EQ(r.tipText()->text(), foundation::format("2/%d", n));
  EXPECT_EQ(r.jumpPageSlider()->value(), 2);
  EXPECT_EQ(UserDefaults::standard().getString("hasShownTipsImage"), "1");
  EXPECT_TRUE(r.tipImageView()->image().isEmpty());  // its pixels go with it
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

// The table sets each zone's edges. On the phone, x 99.9 turns back, x 100 to 220.9 toggles and x
// 221 turns forward, and taps count at y 64 and 420.7 but not at 63.9 or 421; phone568 moves the
// lower edge past 500.7, and the tablet's edges fall at 150, 619 and 965.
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
    bench.putTipAway();
    ASSERT_EQ(r.toolBar()->alpha(), 0) << c.device;
    // One turn forward first, so that a back tap has a page to return to and each of the four
    // outcomes shows as a distinct state.
    bench.tap(c.device == std::string("tablet") ? 700 : 300, 300);  // to page 1, so that "back" can go back
    ASSERT_EQ(r.currIndex(), 1);
    // userDidTapView takes the point as text; "%f" writes 99.9 as 99.900000, which keeps the
    // decimals that decide the edge cases.
    r.userDidTapView({foundation::format("%f", c.x), foundation::format("%f", c.y)});
    bench.settle();
    // The outcome is read back from the state: page 0 is a back turn, page 2 a forward one, a
    // shown toolbar a toggle, and anything else ignored.
    const std::string what = r.currIndex() == 0 ? "back"
                             : r.currIndex() == 2 ? "forward"
                             : r.toolBar()->alpha() == 1 ? "toggle"
                                                         : "ignored";
    EXPECT_EQ(what, c.expected) << c.device << " " << c.x << "," << c.y;
  }
}

// Dragging from 300 to 20 turns forward, after which the scroll view is recentred at 320 with the
// slots shifted to 0, 1, 2; dragging the other way turns back.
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

// Turning back before the book's first page shows a tip and stays put. Stepping through the
// chapter reaches its last page, one more tap opens chapter 1 at page 0, and a back tap from there
// returns to chapter 0's last page, which is also stored.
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
  // At most 500 taps, so a reader that stops advancing ends the loop instead of hanging it; the
  // loop stops at the last page of chapter index 4.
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

// The first bench is destroyed at the end of its block; the second, built after
// UserProfile::resetForLaunch, must open on page index 2 with slots 1, 2, 3.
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

// From the phone's default of 17, three decrease steps give 15, then 13, then a refused third. The
// book is now shorter, so the old index lies past its end; the reader moves to the new last page
// and stores it.
TEST_F(ReaderTest, ASmallerTextSizeThatLeavesFewerPagesShowsAndStoresTheLastPage) {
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

// Sizes step by 2 between 13 and 37, so twelve increases from 17 stop at 37 after ten. A stored 15
// is applied with reloadView, and one decrease from it reaches 13.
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

// The second click finds the same record and is refused; after a text size step and a redraw the
// record differs, so the third click adds a second mark.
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
  // The stored text is the chapter title, then 0, the page count, 0 and 17, joined by '-' in
  // BookmarkRecord's form.
  EXPECT_EQ(*(*marks)[0].asString(), foundation::format("第一章 雨巷-0-%d-0-17", bench.pages()));
  r.increaseFontSize();
  bench.draw();
  r.addToBookMarkClicked();
  EXPECT_EQ(UserDefaults::standard().getArray("bookmarks_青石渡")->size(), 2u);
}

// A value of 3.99 selects the third page, index 2, so the value is cut down rather than rounded.
// valueChanged only moves the index and the bubble; touchUpInside reloads the slots, stores the
// page and hides the controls.
TEST_F(ReaderTest, SliderChoosesAPageAndReloadsOnRelease) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  bench.putTipAway();
  bench.tap(160, 240);  // controls shown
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

TEST_F(ReaderTest, DraggingTheSliderShowsThePageItPassesAndReloadsOnRelease) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  const uint32_t n = bench.pages();
  bench.putTipAway();
  bench.tap(bench.middle().x, bench.middle().y);  // controls shown
  auto& slider = *r.jumpPageSlider();
  // Touches press the thumb and drag it to the track's right end in window coordinates, which
  // selects the last page, shown as n/n.
  const graphics::Rect thumb = slider.convertRectToView(slider.thumbRect(), nullptr);
  const graphics::Rect track = slider.convertRectToView(slider.bounds(), nullptr);
  bench.touches->down(thumb.center());
  bench.touches->moveTo({track.maxX(), thumb.center().y});
  // While the finger is down the bubble follows it; the pages wait for the release.
  EXPECT_EQ(r.currIndex(), int32_t(n - 1));
  EXPECT_EQ(r.tipText()->text(), foundation::format("%d/%d", n, n));
  EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{0xFFFFFFFFu, 0, 1}));
  bench.touches->up({track.maxX(), thumb.center().y});
  bench.settle(1);
  EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{n - 2, n - 1, n}));
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), int(n - 1));
}

// goback leaves a single controller on the navigation stack and records the return in
// isBackFromReading.
TEST_F(ReaderTest, GoingBackPopsAndMarksTheReturn) {
  ReaderBench bench(world);
  bench.reader->goback();
  bench.settle();
  EXPECT_EQ(bench.nav->viewControllers().size(), 1u);
  EXPECT_EQ(UserDefaults::standard().getBool("isBackFromReading"), true);
}

// Each broken book gets its own world; its spine and titles are replaced, and a chapter index is
// stored before the bench opens it. The chapter index must stay within the spine, at 0 for an
// empty one, and a forward tap and a back tap must both work. A missing title shows text holding
// the chapter's file name, and an entry outside the folder reads as the text ".".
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
    if (std::string(c.what) == "short title list") {
      EXPECT_NE(r.topLabel()->text().find("chapter02"), std::string::npos);
    }
    if (std::string(c.what) == "spine leaving the folder") {
      EXPECT_EQ(r.detailItem()->contents(), std::optional<std::string>("."));
    }
  }
}


// Entries are judged after resolving '.' and '..'. Those that end up inside the folder read the
// chapter; any that leave it, even to re-enter through the folder's own name, an absolute path, or
// an empty entry all read as ".".
TEST_F(ReaderTest, SpineEntriesAreReadWhenTheyStayInsideTheBookFolder) {
  const auto chapterText = foundation::readFile(foundation::bundleDirectory() / "epubs" / "青石渡" / "chapter01.txt");
  ASSERT_TRUE(chapterText);
  struct Case {
    std::string entry;
    bool read;
  };
  const Case cases[] = {
      {"chapter01.txt", true},         {"./chapter01.txt", true},           {"text/../chapter01.txt", true},
      {"a/b/../../chapter01.txt", true}, {"../青石渡/chapter01.txt", false}, {"a/../../青石渡/chapter01.txt", false},
      {"/etc/passwd", false},          {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    testsupport::TestWorld w;
    auto book = testsupport::builtInBook();
    book->set_spine({c.entry});
    book->set_spineTitle({"一"});
    ReaderBench bench(w, book);
    EXPECT_EQ(bench.reader->detailItem()->contents(), c.read ? chapterText : std::optional<std::string>("."));
  }
}

// Run once by tap and once by swipe. Back from index 2 gives prevIndex 0 and slots 0, 1, 2; back
// again onto page 0 makes prevIndex the chapter's last page, n - 1, with slots n - 1, 0, 1, and
// both turns update lastReadPage and the stored page.
TEST_F(ReaderTest, ABackwardTurnFillsTheSlotsAndTheLastReadPage) {
  for (const bool swipe : {false, true}) {
    SCOPED_TRACE(swipe ? "swipe" : "tap");
    testsupport::TestWorld w;
    ReaderBench bench(w);
    auto& r = *bench.reader;
    const uint32_t n = bench.pages();
    ASSERT_GE(n, 4u);
    auto back = [&] { swipe ? bench.drag(20, 300) : bench.tap(20, 240); };
    r.gotoNextPage();
    r.gotoNextPage();
    bench.draw();
    ASSERT_EQ(r.currIndex(), 2);

    back();
    EXPECT_EQ(r.currIndex(), 1);
    EXPECT_EQ(r.prevIndex(), 0);
    EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(r.detailItem()->lastReadPage(), 1u);
    EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 1);

    back();  // onto page 0: the left slot takes the chapter's last page
    EXPECT_EQ(r.currIndex(), 0);
    EXPECT_EQ(r.prevIndex(), int32_t(n - 1));
    EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{n - 1, 0, 1}));
    EXPECT_EQ(r.detailItem()->lastReadPage(), 0u);
    EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 0);
  }
}

// Reaching the last page with gotoNextPage, going back one and then forward again must land on
// that last page in chapter 0, with slots n - 2, n - 1, n; only the next forward turn opens
// chapter 1.
TEST_F(ReaderTest, AForwardTurnAfterComingBackFromTheLastPageStaysInTheChapter) {
  for (const bool swipe : {false, true}) {
    SCOPED_TRACE(swipe ? "swipe" : "tap");
    testsupport::TestWorld w;
    ReaderBench bench(w);
    auto& r = *bench.reader;
    const int32_t n = int32_t(bench.pages());
    auto forward = [&] { swipe ? bench.drag(300, 20) : bench.tap(300, 240); };
    auto back = [&] { swipe ? bench.drag(20, 300) : bench.tap(20, 240); };
    while (r.currIndex() + 1 < n) r.gotoNextPage();
    bench.draw();
    back();
    ASSERT_EQ(r.currIndex(), n - 2);
    forward();
    EXPECT_EQ(r.currentSpineIndex(), 0);
    EXPECT_EQ(r.currIndex(), n - 1);
    EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{uint32_t(n - 2), uint32_t(n - 1), uint32_t(n)}));
    forward();  // from the last page on, the next chapter
    EXPECT_EQ(r.currentSpineIndex(), 1);
    EXPECT_EQ(r.currIndex(), 0);
  }
}

// A stored size is kept; without one the phone starts at 17 and the tablet at 21. Either way the
// size is written back under this book's key, while another book's 33 stays as it was.
TEST_F(ReaderTest, ABooksStoredTextSizeSurvivesOpeningIt) {
  struct Case {
    const char* device;
    std::optional<int> stored;
    int32_t expected;
  };
  const Case cases[] = {
      {"phone", 25, 25}, {"tablet", 29, 29}, {"phone", std::nullopt, 17}, {"tablet", std::nullopt, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device << " " << c.stored.value_or(0));
    testsupport::TestWorld w;
    testsupport::ScopedDevice d(c.device);
    if (c.stored) UserDefaults::standard().set("currentTextSize_青石渡", *c.stored);
    UserDefaults::standard().set("currentTextSize_别的书", 33);  // another book's size stays its own
    ReaderBench bench(w);
    EXPECT_EQ(bench.reader->currentTextSize(), c.expected);
    EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_青石渡"), c.expected);
    EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_别的书"), 33);
  }
}

// One bench runs every case, and draw() before each clears needsDisplay, checked on the toolbar,
// so the later checks see only what changeReadingMode marked. A stored 12 is out of range and is
// taken as style 7 and written back as 7; style 7 dims the banner to 0.4, and the background is
// the pattern picture for the index, from bg_01.png for 0 to bg_08.png for 7. A new detailItem
// pointer shows that the chapter was reloaded.
TEST_F(ReaderTest, AStyleChangeSetsTheBannerTheBackgroundTheToolbarAndThePages) {
  struct Case {
    int stored;
    int32_t index;  // a stored index out of range counts as the last style
    double bannerAlpha;
    const char* background;
  };
  const Case cases[] = {{7, 7, 0.4, "bg_08.png"}, {0, 0, 1.0, "bg_01.png"}, {3, 3, 1.0, "bg_04.png"},
                        {12, 7, 0.4, "bg_08.png"}};
  ReaderBench bench(world);
  auto& r = *bench.reader;
  ASSERT_TRUE(r.adView() && r.adView()->hasAd());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    UserDefaults::standard().set("userReadStyle", c.stored);
    bench.draw();
    ASSERT_FALSE(r.toolBar()->needsDisplay());
    const JJChapter* before = r.detailItem();
    r.changeReadingMode();
    EXPECT_EQ(r.styleIndex(), c.index);
    EXPECT_EQ(UserDefaults::standard().getInteger("userReadStyle"), c.index);
    EXPECT_DOUBLE_EQ(r.adView()->alpha(), c.bannerAlpha);
    EXPECT_EQ(bench.window->backgroundColor().patternImage(), graphics::Image::named(c.background));
    EXPECT_TRUE(r.toolBar()->needsDisplay());
    EXPECT_NE(r.detailItem(), before);
    for (const auto* page : {r.textView1().get(), r.textView2().get(), r.textView3().get()})
      EXPECT_TRUE(page->needsDisplay());
  }
}

TEST_F(ReaderTest, AnArrivingBannerSitsOnTheBottomOfItsAreaAndHidesTheControls) {
  struct Case {
    double height;
    int style;
    double y, alpha;
  };
  // The received banner view is 300 wide and 50 or 90 high and is aligned to a bottom at 50, so a
  // 90-high one goes to y 50 - 90 = -40, while x keeps the 7 set before.
  const Case cases[] = {{50, 0, 0, 1.0}, {90, 0, -40, 1.0}, {50, 7, 0, 0.4}, {90, 7, -40, 0.4}};
  ReaderBench bench(world);
  auto& r = *bench.reader;
  bench.putTipAway();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " style " << c.style);
    // The controls are shown first, so the check after the banner arrives proves that the banner
    // hid them.
    bench.tap(bench.middle().x, bench.middle().y);
    ASSERT_EQ(r.toolBar()->alpha(), 1);
    UserDefaults::standard().set("userReadStyle", c.style);
    r.adView()->setFrame(graphics::Rect(7, 0, 0, 0));
    ui::View received(graphics::Rect(0, 0, 300, c.height));
    r.adStripDidLoadAd(received);
    bench.settle(1);
    EXPECT_EQ(r.adView()->frame(), (graphics::Rect(7, c.y, 300, c.height)));
    EXPECT_DOUBLE_EQ(r.adView()->alpha(), c.alpha);
    EXPECT_EQ(r.toolBar()->alpha(), 0);
    EXPECT_EQ(r.adSuperView()->alpha(), 1);
  }
}

TEST(ReaderScreens, TheHouseBannerLeavesTheLastLineOfTextUncovered) {
  for (const char* device : {"phone", "phone568", "tablet"}) {
    SCOPED_TRACE(device);
    testsupport::TestWorld world;
    testsupport::ScopedDevice d(device);
    ReaderBench bench(world);
    auto banner = bench.reader->adView();
    ASSERT_TRUE(banner && banner->hasAd());
    const graphics::Rect onScreen = banner->convertRectToView(banner->bounds(), nullptr);
    // Each device's banner is checked against the text rectangle that JJPage::rectForViewSize
    // gives for the page size; 1e-9 allows for rounding in the sum.
    const graphics::Rect text = JJPage::rectForViewSize(readerPageSize());
    // Pages are drawn flipped: the layout rectangle's bottom edge lands 20 points lower.
    EXPECT_GE(onScreen.y(), text.y() + 20 + text.height() - 1e-9);
    EXPECT_LE(onScreen.y() + onScreen.height(), readerPageSize().height);
  }
}

TEST_F(ReaderTest, ControlsShowAndHideTogetherWithTheStatusBar) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  bench.putTipAway();
  auto& app = ui::Application::shared();
  for (const bool hidden : {false, true, false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    // Each call moves the status bar, toolbar, slider and bubble together, while the top and time
    // labels and the banner's holder do the opposite.
    r.setControlsHidden(hidden);
    bench.settle(1);
    const double shown = hidden ? 0 : 1;
    EXPECT_EQ(app.isStatusBarHidden(), hidden);
    EXPECT_EQ(r.toolBar()->alpha(), shown);
    EXPECT_EQ(r.jumpPageSlider()->alpha(), shown);
    EXPECT_EQ(r.tipText()->alpha(), shown);
    EXPECT_EQ(r.topLabel()->isHidden(), !hidden);
    EXPECT_EQ(r.timeLabel()->isHidden(), !hidden);
    EXPECT_EQ(r.adSuperView()->alpha(), 1 - shown);
  }
  // toggleAll goes by the status bar alone.
  r.toolBar()->setAlpha(1);
  r.toggleAll();
  EXPECT_FALSE(app.isStatusBarHidden());
  EXPECT_EQ(r.jumpPageSlider()->alpha(), 1);
  r.toggleAll();
  EXPECT_TRUE(app.isStatusBarHidden());
  EXPECT_EQ(r.toolBar()->alpha(), 0);
}

TEST_F(ReaderTest, TheFirstRunPictureShowsUntilTheFirstTapAndHoldsTheControlsMeanwhile) {
  struct Case {
    bool seenBefore;
    double alpha;
  };
  // Unseen, the picture shows at alpha 0.9 and keeps its pixels; seen before, it sits at 0 with an
  // empty image and the rest of the case is skipped. While the picture shows, setControlsHidden
  // and toggleAll change none of the five control states, and a turn made by gotoNextPage does not
  // record the picture as seen.
  for (const Case c : {Case{false, 0.9}, Case{true, 0}}) {
    SCOPED_TRACE(c.seenBefore);
    testsupport::TestWorld w;
    if (c.seenBefore) UserDefaults::standard().set("hasShownTipsImage", "1");
    ReaderBench bench(w);
    auto& r = *bench.reader;
    EXPECT_DOUBLE_EQ(r.tipImageView()->alpha(), c.alpha);
    // A picture that will not show again holds no pixels.
    EXPECT_EQ(r.tipImageView()->image().isEmpty(), c.seenBefore);
    if (c.seenBefore) continue;

    auto& app = ui::Application::shared();
    const auto controls = [&] {
      return std::make_tuple(app.isStatusBarHidden(), r.toolBar()->alpha(), r.jumpPageSlider()->alpha(),
                             r.topLabel()->isHidden(), r.adSuperView()->alpha());
    };
    const auto before = controls();
    r.setControlsHidden(false);
    r.setControlsHidden(true);
    r.toggleAll();
    r.gotoNextPage();  // turns still turn
    bench.settle(1);
    EXPECT_EQ(r.currIndex(), 1);
    EXPECT_EQ(controls(), before);
    EXPECT_FALSE(UserDefaults::standard().object("hasShownTipsImage"));
  }
}

TEST(ReaderScreens, TheFirstRunPictureFitsTheDevice) {
  struct Case {
    const char* device;
    const char* picture;
  };
  for (const Case& c : {Case{"phone", "tips_reader.png"}, Case{"phone568", "tips_reader.png"},
                        Case{"tablet", "tips_reader_pad.png"}}) {
    SCOPED_TRACE(c.device);
    testsupport::TestWorld world;
    testsupport::ScopedDevice d(c.device);
    ReaderBench bench(world);
    EXPECT_EQ(bench.reader->tipImageView()->image(), graphics::Image::named(c.picture));
  }
}

// Each tip gets a new overlay that lasts one second from its own start: the first, shown at 0,
// still shows at 0.95 and is gone at 1.05; the second, shown at 0.5, still shows at 1.05 and is
// gone at 1.55.
TEST_F(ReaderTest, ATipShowsOnANewOverlayForOneSecond) {
  ReaderBench bench(world);
  auto& r = *bench.reader;
  r.showTips("甲");
  const auto first = r.HUD();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->superview(), r.view().get());
  EXPECT_EQ(first->mode(), TipOverlay::Mode::customView);
  EXPECT_TRUE(first->isShowing());
  world.advance(0.5);
  r.showTips("乙");
  const auto second = r.HUD();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->labelText(), "乙");
  world.advance(0.45);
  EXPECT_TRUE(first->isShowing());
  world.advance(0.1);
  EXPECT_FALSE(first->isShowing());
  EXPECT_TRUE(second->isShowing());
  world.advance(0.5);
  EXPECT_FALSE(second->isShowing());
}

// The controls are shown before each turn. Turns that change the page within the chapter hide
// them, and so do a swipe that settles back and a slider released after a move; a release without
// a move, a back turn at the book's start and a forward turn into the next chapter leave them
// shown.
TEST_F(ReaderTest, TurnsInsideAChapterHideTheControlsAndTheOthersLeaveThem) {
  struct Case {
    const char* what;
    std::function<void(ReaderBench&)> before, turn;
    bool hides;
  };
  auto none = [](ReaderBench&) {};
  auto toLastPage = [](ReaderBench& b) {
    while (b.reader->currIndex() + 1 < int32_t(b.pages())) b.reader->gotoNextPage();
  };
  const Case cases[] = {
      {"swipe forward", none, [](ReaderBench& b) { b.drag(300, 20); }, true},
      {"swipe that comes back", none, [](ReaderBench& b) { b.drag(200, 170); }, true},
      {"tap forward", none, [](ReaderBench& b) { b.reader->gotoNextPage(); }, true},
      {"tap back", [](ReaderBench& b) { b.reader->gotoNextPage(); }, [](ReaderBench& b) { b.reader->gotoPrevPage(); },
       true},
      {"slider released after a move", none,
       [](ReaderBench& b) {
         b.reader->jumpPageSlider()->setValue(3);
         b.reader->jumpPageSlider()->sendActionsForControlEvents(ui::ControlEvent::valueChanged);
         b.reader->jumpPageSlider()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
       },
       true},
      {"slider released without a move", none,
       [](ReaderBench& b) {
         b.reader->jumpPageSlider()->sendActionsForControlEvents(ui::ControlEvent::touchDown);
         b.reader->jumpPageSlider()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
       },
       false},
      {"tap back before the book's first page", none, [](ReaderBench& b) { b.reader->gotoPrevPage(); }, false},
      {"tap forward into the next chapter", toLastPage, [](ReaderBench& b) { b.reader->gotoNextPage(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TestWorld w;
    ReaderBench bench(w);
    bench.putTipAway();
    c.before(bench);
    bench.reader->setControlsHidden(false);
    bench.settle(1);
    ASSERT_EQ(bench.reader->toolBar()->alpha(), 1);
    c.turn(bench);
    bench.settle(1);
    EXPECT_EQ(bench.reader->toolBar()->alpha(), c.hides ? 0 : 1);
    EXPECT_EQ(ui::Application::shared().isStatusBarHidden(), c.hides);
  }
}

// A reload shows as a new detailItem pointer. Size steps move by 2 within 13 to 37 and reload; a
// step refused at either limit, or a slider release without a move, reloads nothing. In every case
// page index 1 and slots 0, 1, 2 are kept.
TEST_F(ReaderTest, ReleasesAndTextSizeStepsReloadOnlyWhatChanged) {
  struct Case {
    const char* what;
    int32_t startSize;
    std::function<void(BookViewController&)> act;
    bool reloads;
    int32_t size;
  };
  const Case cases[] = {
      {"slider released without a move", 17,
       [](BookViewController& r) {
         r.jumpPageSlider()->sendActionsForControlEvents(ui::ControlEvent::touchDown);
         r.jumpPageSlider()->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
       },
       false, 17},
      {"larger from 17", 17, [](BookViewController& r) { r.increaseFontSize(); }, true, 19},
      {"smaller from 17", 17, [](BookViewController& r) { r.decreaseFontSize(); }, true, 15},
      {"larger from 35", 35, [](BookViewController& r) { r.increaseFontSize(); }, true, 37},
      {"larger refused at 37", 37, [](BookViewController& r) { r.increaseFontSize(); }, false, 37},
      {"smaller from 15", 15, [](BookViewController& r) { r.decreaseFontSize(); }, true, 13},
      {"smaller refused at 13", 13, [](BookViewController& r) { r.decreaseFontSize(); }, false, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TestWorld w;
    UserDefaults::standard().set("currentTextSize_青石渡", c.startSize);
    ReaderBench bench(w);
    auto& r = *bench.reader;
    r.gotoNextPage();
    bench.draw();
    ASSERT_EQ(r.currIndex(), 1);
    const JJChapter* before = r.detailItem();
    c.act(r);
    EXPECT_EQ(r.detailItem() != before, c.reloads);
    bench.draw();
    EXPECT_EQ(r.currentTextSize(), c.size);
    EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_青石渡"), c.size);
    EXPECT_EQ(r.currIndex(), 1);  // a step keeps the page index
    EXPECT_EQ(bench.slots(), (std::vector<uint32_t>{0, 1, 2}));
  }
}

TEST_F(ReaderTest, TheClockShowsTheLocalTimeOfDayInTwentyFourHours) {
  testsupport::ScopedTimeZone zone("CST-8");  // eight hours east of UTC, no daylight saving
  ReaderBench bench(world);
  auto& r = *bench.reader;
  struct Case {
    double secondsSince1970;
    const char* shown;
  };
  // Eight hours east, 54420 s is 15:07 UTC, shown as 23:07, and 57900 s is 16:05 UTC, shown as
  // 00:05 of the next day.
  const Case cases[] = {{54420, "23:07"}, {57900, "00:05"}, {1700000000, "06:13"}, {1700041000, "17:36"}};
  for (const Case& c : cases) {
    foundation::testing::setCurrentDate(foundation::Date{c.secondsSince1970});
    r.showTime();
    EXPECT_EQ(r.timeLabel()->text(), c.shown) << c.secondsSince1970;
  }
  // A page draw moves the clock on.
  foundation::testing::setCurrentDate(foundation::Date{54420 + 3600});
  r.gotoNextPage();
  bench.draw();
  EXPECT_EQ(r.timeLabel()->text(), "00:07");
  // The fixed date is removed again so that it does not reach later tests.
  foundation::testing::setCurrentDate(std::nullopt);
}

TEST(ReaderScreens, WithShouldNotGoToShelfTheToolbarHasNoShelfButton) {
  std::size_t itemsWithButton = 0;
  for (const bool noShelf : {false, true}) {
    SCOPED_TRACE(noShelf);
    testsupport::TestWorld world;
    // The setup hook passed to ReaderBench sets the flag on the reader. The case without the flag
    // runs first and records the item count, so the case with it can expect exactly one item
    // fewer.
    ReaderBench bench(world, testsupport::builtInBook(),
                      [&](BookViewController& r) { r.setShouldNotGoToShelf(noShelf); });
    const auto& items = bench.reader->toolBar()->items();
    const auto shelfButtons = std::count_if(items.begin(), items.end(), [&](const auto& item) {
      return item->customView() && item->customView() == bench.reader->gotoShelfButton();
    });
    EXPECT_EQ(shelfButtons, noShelf ? 0 : 1);
    if (!noShelf) itemsWithButton = items.size();
    else EXPECT_EQ(items.size(), itemsWithButton - 1);
  }
}

namespace {

// The mean brightness of the pixels of `area` (in points), 0 black to 1 white.
double brightness(const graphics::Bitmap& shot, const graphics::Rect& area) {
  // Samples every second pixel across and down. The shots here come from render(1), so one point
  // is one pixel and areas in points index pixels directly; a 10 by 4 area gives 5 by 2 = 10
  // samples, and an empty area gives 0.
  double sum = 0;
  int count = 0;
  for (int y = int(area.y()); y < int(area.y() + area.height()); y += 2) {
    for (int x = int(area.x()); x < int(area.x() + area.width()); x += 2) {
      const auto c = shot.pixelAt(x, y);
      sum += (c.red + c.green + c.blue) / 3;
      ++count;
    }
  }
  return count ? sum / count : 0;
}

// The share of the pixels of `area` that differ between two pictures.
double differingShare(const graphics::Bitmap& a, const graphics::Bitmap& b, const graphics::Rect& area) {
  // Uses the same sampling as brightness and counts pixels whose colours are not exactly equal.
  int differing = 0, count = 0;
  for (int y = int(area.y()); y < int(area.y() + area.height()); y += 2) {
    for (int x = int(area.x()); x < int(area.x() + area.width()); x += 2) {
      differing += a.pixelAt(x, y) == b.pixelAt(x, y) ? 0 : 1;
      ++count;
    }
  }
  return count ? double(differing) / count : 0;
}

// Converting to nullptr maps the bounds into the window's coordinates.
graphics::Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

}  // namespace

// For each device, every stage is saved as a PNG and rendered at scale 1: the first-run picture,
// the page once the picture is put away, and the controls after a middle tap. A second middle tap
// then hides the controls, and a right tap plus a leftward drag reach page index 2, the third
// page.
TEST(ReaderScreens, EveryDeviceShowsTheTipPictureThenTheControlsThenTheTurnedPage) {
  for (const char* device : {"phone", "phone568", "tablet"}) {
    SCOPED_TRACE(device);
    testsupport::TestWorld world;
    testsupport::ScopedDevice d(device);
    ReaderBench bench(world);
    auto& r = *bench.reader;
    const std::string stem = std::string("reader-") + device;
    const graphics::Rect page = JJPage::rectForViewSize(readerPageSize());
    auto shot = [&](const std::string& name) {
      EXPECT_TRUE(bench.window->savePNG(stem + "-" + name + ".png"));
      return bench.window->render(1);
    };
    const auto tip = shot("tip");
    bench.putTipAway();
    const auto reading = shot("reading");
    bench.tap(bench.middle().x, bench.middle().y);
    const auto controls = shot("controls");
    bench.tap(bench.middle().x, bench.middle().y);
    bench.tap(bench.window->bounds().width() - 20, 300);
    bench.drag(bench.window->bounds().width() - 20, 20);
    ASSERT_EQ(r.currIndex(), 2);
    const auto page3 = shot("page3");

    // The first-run picture dims the page it explains.
    EXPECT_LT(brightness(tip, page), brightness(reading, page) - 0.1);
    // Reading: the house banner (slate blue) fills its place, the page bubble is gone.
    const auto banner = reading.colorAt({inWindow(*r.adView()).x() + 4, inWindow(*r.adView()).y() + 4});
    EXPECT_GT(banner.blue, banner.red + 0.05);
    EXPECT_GT(brightness(reading, inWindow(*r.tipText())), 0.6);
    // Controls: the brown toolbar where the banner was, the dark page bubble.
    const auto bar = controls.colorAt({inWindow(*r.toolBar()).x() + 4, inWindow(*r.toolBar()).center().y});
    EXPECT_GT(bar.red, bar.blue);
    EXPECT_LT(brightness(controls, inWindow(*r.toolBar())), 0.45);
    EXPECT_LT(brightness(controls, inWindow(*r.tipText())), 0.35);
    // Page 3 shows other text than page 1, and says so on top.
    EXPECT_NE(r.topLabel()->text().find("页码 3/"), std::string::npos);
    EXPECT_GT(differingShare(page3, reading, page), 0.05);
  }
}
