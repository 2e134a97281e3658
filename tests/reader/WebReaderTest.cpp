/*
 * Drives the web-view reader over the built-in five-chapter book through WebReaderBench, on the
 * phone device unless a test's own ScopedDevice shadows the fixture's. Before a bench opens, a
 * position is seeded in the store's currentSpine_ and currentPage_ keys for the book. After a
 * move, that position is read back from the same keys, so benches in one test share stored state.
 * Moves are made by direct calls, by tapAt (the coordinates as the window passes them to the
 * reader) or by the touch injector. Each move is followed by settle, so the manual clock lets
 * loads and animations finish before anything is checked. A chapter's pages are 320-point slices
 * of one horizontally scrolled document, so page n sits at scroll offset n × 320 on the phone.
 */
#include <gtest/gtest.h>

#include "components/TipOverlay.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/CurrentDate.h"
#include "platform/ui/Button.h"
#include "platform/ui/BarButtonItem.h"
#include "reader/AllAppsViewController.h"
#include "reader/BookMark.h"
#include "reader/MyToolbar.h"
#include "reader/ReadStyle.h"
#include "reader/WebChapter.h"
#include "tests/reader/WebReaderBench.h"

using foundation::UserDefaults;
using testsupport::WebReaderBench;

namespace {

// world owns the manual clock that settle advances. device stays in scope for the whole test, so
// each bench opens on the phone unless an inner ScopedDevice replaces it.
class WebReaderTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
};

// The expected bottom label. page and chapter are 1-based, and the chapter total is fixed at the
// built-in book's five.
std::string pageLine(int page, int pages, int chapter) {
  return foundation::format("页码 %d/%d - 章节 %d/5", page, pages, chapter);
}

// Where the stored position of the built-in book points before it opens.
void storePosition(int32_t chapter, int32_t page) {
  // Both keys are written as int64 and are not clamped here, so out-of-range positions reach the
  // reader as they are. This must run before the bench is built, because the reader reads the
  // position when its chapter loads.
  auto& store = UserDefaults::standard();
  store.set("currentSpine_青石渡", static_cast<int64_t>(chapter));
  store.set("currentPage_青石渡", static_cast<int64_t>(page));
}

}  // namespace

TEST_F(WebReaderTest, AChapterIsOneDocumentWhosePagesAreViewWidths) {
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  // The document's own width, read through JavaScript, is the source the page count is checked
  // against.
  const int64_t width = integerValue(r.webView()->stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"));
  ASSERT_GT(width, 320 * 3);
  // Ceiling division by the 320-point page width: a width of 1000 gives (1000 + 319) / 320 = 4
  // pages.
  EXPECT_EQ(r.totalPages(), (width + 319) / 320);
  EXPECT_EQ(r.currIndex(), 0);
  EXPECT_EQ(bench.bottomLine(), pageLine(1, r.totalPages(), 1));
  EXPECT_EQ(bench.topLine(), "");
  // The web view starts 20 points down and is 390 tall inside the 480-point window.
  EXPECT_EQ(r.webView()->frame(), graphics::Rect(0, 20, 320, 390));
  EXPECT_NE(r.webView()->debugText().find("林晚到青石渡的那天"), std::string::npos);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 0);
  // The bar is hidden by alpha while the reader is shown; leaving restores it to 1.
  EXPECT_EQ(bench.nav->navigationBar()->alpha(), 0);
  EXPECT_EQ(r.view()->frame(), graphics::Rect(0, 0, 320, 480));  // the whole window, under no bar
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  EXPECT_FALSE(r.timeLabel()->text().empty());

  // x 300 lies in the right zone, so the tap turns forward.
  bench.tapAt(300, 200);
  EXPECT_EQ(r.currIndex(), 1);
  EXPECT_EQ(r.webView()->scrollView()->contentOffset(), graphics::Point(320, 0));  // its top line whole
  // The top label is empty on page 0 and shows the chapter title from page 1 on.
  EXPECT_EQ(bench.topLine(), "第一章 雨巷");
  EXPECT_EQ(bench.bottomLine(), pageLine(2, r.totalPages(), 1));
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 1);
  // Turning hides the toolbar and leaves the ad area visible.
  EXPECT_EQ(r.toolBar()->alpha(), 0);
  EXPECT_EQ(r.adSuperView()->alpha(), 1);
}

// Each boundary is checked one point to either side. Past middle, y from 64 up to bottom inclusive
// turns forward. Below left, a tap turns back. From left to middle inclusive, a tap toggles the
// toolbar, so two such taps restore its alpha.
TEST_F(WebReaderTest, TapZonesOnEveryDevice) {
  const struct {
    const char* device;
    int bottom, left, middle;
  } devices[] = {{"phone", 400, 100, 220}, {"phone568", 500, 100, 220}, {"tablet", 964, 150, 618}};
  for (const auto& d : devices) {
    SCOPED_TRACE(d.device);
    testsupport::ScopedDevice device(d.device);
    // Resets the shared store, because the previous device's taps left the position at page 1.
    storePosition(0, 0);
    WebReaderBench bench(world);
    auto& r = *bench.reader;
    auto page = [&] { return r.currIndex(); };
    bench.tapAt(d.middle + 1, 63);
    EXPECT_EQ(page(), 0);
    bench.tapAt(d.middle + 1, d.bottom + 1);
    EXPECT_EQ(page(), 0);
    bench.tapAt(d.middle + 1, 64);
    EXPECT_EQ(page(), 1);
    bench.tapAt(d.middle + 1, d.bottom);
    EXPECT_EQ(page(), 2);
    bench.tapAt(d.left - 1, 200);
    EXPECT_EQ(page(), 1);
    const double shown = r.toolBar()->alpha();
    bench.tapAt(d.left, 200);
    EXPECT_NE(r.toolBar()->alpha(), shown);
    bench.tapAt(d.middle, 200);
    EXPECT_EQ(r.toolBar()->alpha(), shown);
    EXPECT_EQ(page(), 1);
  }
}

TEST_F(WebReaderTest, TurningCrossesChaptersAndStopsAtTheBooksEnds) {
  storePosition(1, 0);
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  // Kept so the return to chapter 1 can be checked to count the same pages.
  const int32_t second = r.totalPages();
  // Back from the first page: the previous chapter at its last page.
  bench.tapAt(20, 200);
  // Back from page 0 of chapter 1 enters chapter 0 at its last page, not at its start.
  EXPECT_EQ(r.currentSpineIndex(), 0);
  EXPECT_EQ(r.currIndex(), r.totalPages() - 1);
  EXPECT_EQ(bench.scrollOffset(), 320.0 * (r.totalPages() - 1));
  EXPECT_EQ(bench.bottomLine(), pageLine(r.totalPages(), r.totalPages(), 1));
  EXPECT_FALSE(r.next());
  // Forward from the last page: the next chapter at its first page.
  bench.tapAt(300, 200);
  EXPECT_EQ(r.currentSpineIndex(), 1);
  EXPECT_EQ(r.currIndex(), 0);
  EXPECT_EQ(r.totalPages(), second);
  // The first page of a chapter shows no title.
  EXPECT_EQ(bench.topLine(), "");
  // Nothing before the first page of the book...
  bench.tapAt(20, 200);
  bench.tapAt(20, 200);
  for (int i = 0; i < r.totalPages(); ++i) bench.tapAt(20, 200);
  EXPECT_EQ(r.currentSpineIndex(), 0);
  EXPECT_EQ(r.currIndex(), 0);
  // Called directly so the refusal's HUD text can be read at once, before any settle.
  r.gotoPrevPage();
  EXPECT_EQ(r.HUD()->labelText(), "前面没有啦 :)");
  bench.settle();
  EXPECT_EQ(r.currIndex(), 0);
  // A refused turn must not leave scrolling switched off.
  EXPECT_TRUE(r.webView()->scrollView()->isScrollEnabled());
}

TEST_F(WebReaderTest, TheBooksEndsSaySoAndStayWhetherSteppedOrSwipedAndPagingGoesOn) {
  const struct {
    const char* how;
    int32_t chapter, page;  // page -1: the last
    bool swiped;
    double swipe;  // right to left for a negative distance
    const char* tip;
  } cases[] = {
      {"a step on the book's last page", 4, -1, false, -150, "下面没有啦 :)"},
      {"a swipe on the book's last page", 4, -1, true, -150, "下面没有啦 :)"},
      {"a swipe on the book's first page", 0, 0, true, 150, "前面没有啦 :)"},
  };
  // The store is shared, so each case seeds its own start.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    storePosition(c.chapter, c.page);  // below 0: the last page, as the reader in use brings it in
    WebReaderBench bench(world);
    auto& r = *bench.reader;
    ASSERT_EQ(r.currentSpineIndex(), c.chapter);
    // -1 is resolved only after load, once the page count is known.
    const int32_t page = c.page < 0 ? r.totalPages() - 1 : c.page;
    ASSERT_EQ(r.currIndex(), page);
    if (c.swiped) {
      // The drag starts 40 points in from the side it leaves, so a 150-point move stays inside the
      // 320-point page.
      bench.touches->drag({c.swipe < 0 ? 280.0 : 40.0, 200}, {(c.swipe < 0 ? 280.0 : 40.0) + c.swipe, 200}, 0.15);
    } else {
      r.gotoNextPage();
    }
    // Checked before settle, while the tip is up.
    EXPECT_EQ(r.HUD()->labelText(), c.tip);
    bench.settle();
    // The refusal leaves both chapter and page as they were.
    EXPECT_EQ(r.currentSpineIndex(), c.chapter);
    EXPECT_EQ(r.currIndex(), page);
    EXPECT_TRUE(r.webView()->scrollView()->isScrollEnabled());
    // The other way, the finger still turns the page.
    bench.swipe(-c.swipe);
    // One page inward: back one from the last page, forward one from the first.
    EXPECT_EQ(r.currIndex(), page + (c.swipe < 0 ? -1 : 1));
  }
}

// The moves are chained, each starting where the one before ended. Page 0 to 1 to 2 to 1, then to
// the last page. Then chapter 1 at pages 0 and 1, then two taps back to chapter 0's last page.
TEST_F(WebReaderTest, EveryPageShownIsStoredAndHidesTheControlsSoTheBookReopensThere) {
  storePosition(0, 0);
  const struct {
    const char* how;
    void (*move)(WebReaderBench&);
    int32_t chapter, page;  // page -1: the last
  } moves[] = {
      {"a tap forward", [](WebReaderBench& b) { b.tapAt(300, 200); }, 0, 1},
      {"a swipe forward", [](WebReaderBench& b) { b.swipe(-150); }, 0, 2},
      {"a swipe back", [](WebReaderBench& b) { b.swipe(150); }, 0, 1},
      {"a tap forward from the page before the last",
       [](WebReaderBench& b) {
         b.reader->gotoPageInCurrentSpine(b.reader->totalPages() - 2);
         b.tapAt(300, 200);
       },
       0, -1},
      {"a swipe on the chapter's last page", [](WebReaderBench& b) { b.swipe(-150); }, 1, 0},
      {"a swipe forward in the next chapter", [](WebReaderBench& b) { b.swipe(-150); }, 1, 1},
      {"taps back across the chapter's start",
       [](WebReaderBench& b) {
         b.tapAt(20, 200);
         b.tapAt(20, 200);
       },
       0, -1},
  };
  // Declared outside the block so the last position outlives the first bench, which is gone before
  // the reopening.
  int32_t chapter = -1, page = -1;
  {
    WebReaderBench bench(world);
    auto& r = *bench.reader;
    auto& store = UserDefaults::standard();
    for (const auto& m : moves) {
      SCOPED_TRACE(m.how);
      // A middle-zone tap shows the controls, because the previous move hid them.
      bench.tapAt(160, 200);  // the controls shown
      ASSERT_EQ(r.toolBar()->alpha(), 1);
      m.move(bench);
      EXPECT_EQ(r.currentSpineIndex(), m.chapter);
      EXPECT_EQ(r.currIndex(), m.page < 0 ? r.totalPages() - 1 : m.page);
      // Storage is checked right after each move, without relying on the reader closing.
      EXPECT_EQ(store.getInteger("currentSpine_青石渡"), r.currentSpineIndex());
      EXPECT_EQ(store.getInteger("currentPage_青石渡"), r.currIndex());
      EXPECT_EQ(r.toolBar()->alpha(), 0);
      EXPECT_EQ(r.adSuperView()->alpha(), 1);
    }
    chapter = r.currentSpineIndex();
    page = r.currIndex();
  }
  // Opens only from the stored keys, which the first bench left at chapter 0's last page.
  WebReaderBench reopened(world);
  EXPECT_EQ(reopened.reader->currentSpineIndex(), chapter);
  EXPECT_EQ(reopened.reader->currIndex(), page);
}

TEST_F(WebReaderTest, SwipesPageByTheScrollViewAndCrossOnlyFromTheEdgePage) {
  storePosition(0, 0);
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  const int32_t pages = r.totalPages();
  bench.swipe(-150);
  EXPECT_EQ(r.currIndex(), 1);
  // A swipe turns by exactly one page width.
  EXPECT_EQ(bench.scrollOffset(), 320);
  EXPECT_EQ(bench.topLine(), "第一章 雨巷");
  // Back to page 0 by hand: the title stays.
  bench.swipe(150);
  EXPECT_EQ(r.currIndex(), 0);
  // Unlike the fresh open at page 0, which has an empty top line, coming back by hand keeps the
  // chapter title.
  EXPECT_EQ(bench.topLine(), "第一章 雨巷");
  // From the page before the last, a swipe only turns the page.
  r.gotoPageInCurrentSpine(pages - 2);
  bench.settle();
  bench.swipe(-150);
  EXPECT_EQ(r.currentSpineIndex(), 0);
  EXPECT_EQ(r.currIndex(), pages - 1);
  // Only a swipe that starts on the edge page crosses into the next chapter.
  bench.swipe(-150);
  EXPECT_EQ(r.currentSpineIndex(), 1);
  EXPECT_EQ(r.currIndex(), 0);
  // Crossing by swipe must leave the new chapter scrollable.
  EXPECT_TRUE(r.webView()->scrollView()->isScrollEnabled());
  // A rightward swipe on the first page goes back to the previous chapter's last page.
  bench.swipe(150);
  EXPECT_EQ(r.currentSpineIndex(), 0);
  EXPECT_EQ(r.currIndex(), pages - 1);
}

// Under a finger the page follows it with no scroll bar over the text, and
// on a chapter's edge page it does not move off to show what lies beyond.
TEST_F(WebReaderTest, AFingerMovesThePageWithoutAScrollBarAndNotPastTheChaptersEdge) {
  const struct {
    const char* where;
    int32_t chapter, page;  // page -1: the last
    double from, to;  // short of a swipe, which would turn to another chapter
    bool moves;
  } cases[] = {
      {"inside the chapter", 0, 2, 280, 240, true},
      {"the book's first page, pulled right", 0, 0, 40, 80, false},
      {"a chapter's last page, pulled left", 1, -1, 280, 240, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    storePosition(c.chapter, c.page);
    WebReaderBench bench(world);
    auto& r = *bench.reader;
    // The resting offset of the opened page; any drag that moves the page makes the offset differ
    // from this.
    const double rest = 320.0 * r.currIndex();
    bench.touches->down({c.from, 200});
    // Two steps, halfway and at the end, each after a frame's wait, so the scroll view sees
    // movement over time rather than a jump.
    for (double x : {c.from + (c.to - c.from) / 2, c.to}) {
      ui::TouchInjector::wait(ui::TouchInjector::kFrame);
      bench.touches->moveTo({x, 200});
      // Only inside the chapter does the page follow the finger; on an edge page the offset stays
      // at rest.
      EXPECT_EQ(bench.scrollOffset() != rest, c.moves) << x;
      // The offset must never leave the document, at either end.
      EXPECT_GE(bench.scrollOffset(), 0);
      EXPECT_LE(bench.scrollOffset(), 320.0 * (r.totalPages() - 1));
      EXPECT_FALSE(r.webView()->scrollView()->indicators().isShowing()) << x;
    }
    // Cancelled rather than lifted, so no swipe completes and no page or chapter turns before the
    // next case.
    bench.touches->cancel({c.to, 200});
    bench.settle();
  }
}

// Chapter 99 falls to the last chapter, index 4, and -2 rises to 0; in both the stored page is
// dropped and page 0 is shown. Page 10000 and page -1 both become the chapter's last page. The
// in-range 3/1 is kept as it is.
TEST_F(WebReaderTest, APositionOutsideTheBookOrItsChapterIsBroughtIn) {
  const struct {
    int32_t chapter, page;
    int32_t expectedChapter;
    bool lastPage;
  } cases[] = {{99, 3, 4, false}, {-2, 5, 0, false}, {2, 10000, 2, true}, {1, -1, 1, true}, {3, 1, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(foundation::format("%d/%d", c.chapter, c.page));
    storePosition(c.chapter, c.page);
    WebReaderBench bench(world);
    auto& r = *bench.reader;
    EXPECT_EQ(r.currentSpineIndex(), c.expectedChapter);
    // A chapter brought into range opens at page 0. Only the valid chapter 3 keeps its stored page
    // 1.
    EXPECT_EQ(r.currIndex(), c.lastPage ? r.totalPages() - 1 : (c.chapter == 3 ? 1 : 0));
    // The page that was brought in is written back to the store.
    EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), r.currIndex());
    // A completed load clears the reload flag the bench set.
    EXPECT_FALSE(UserProfile::shouldReload());
  }
}

TEST_F(WebReaderTest, UnreadableChaptersShowADot) {
  testsupport::TempFolder folder;
  // Three raw bytes, not text the reader can show.
  foundation::writeFileAtomically(folder.path() / "bad.txt", std::string("\xff\xfe\x00", 3));
  // Written next to the temporary folder rather than inside it, so it is reachable only through
  // "../" and is removed by hand at the end.
  foundation::writeFileAtomically(folder.path().parent_path() / "outside.txt", "　　不该读到的字\n");
  auto book = std::make_shared<EpubContent>();
  // Four spine entries: a file that does not exist, the unreadable file, a path out of the folder,
  // and an absolute path. Each must show a single dot on one page.
  book->set_spine({"missing.txt", "bad.txt", "../outside.txt", "/etc/hostname"});
  book->set_spineTitle({"一", "二", "三", "四"});
  book->setBookName("坏书");
  book->setPrePath(folder.path().string());
  WebReaderBench bench(world, book);
  auto& r = *bench.reader;
  for (int chapter = 0; chapter < 4; ++chapter) {
    SCOPED_TRACE(chapter);
    EXPECT_EQ(r.currentSpineIndex(), chapter);
    EXPECT_EQ(r.webView()->debugText(), ".");
    EXPECT_EQ(r.totalPages(), 1);
    // On a one-page chapter, a step forward opens the next chapter.
    r.gotoNextPage();
    bench.settle();
  }
  std::filesystem::remove(folder.path().parent_path() / "outside.txt");
}

TEST_F(WebReaderTest, TextSizeKeepsThePlaceAndStopsAtItsLimits) {
  storePosition(0, 4);
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  ASSERT_EQ(r.currIndex(), 4);
  const int32_t before = r.totalPages();
  r.increaseFontSize();
  // The web view is hidden while the chapter reloads at the new size, and shown again once settle
  // lets the load finish.
  EXPECT_EQ(r.webView()->alpha(), 0);
  bench.settle();
  EXPECT_EQ(r.currentTextSize(), 19);
  EXPECT_GT(r.totalPages(), before);
  // The place is kept by proportion. readingRatio of page 4 under the old count is mapped to a
  // page under the new count.
  EXPECT_EQ(r.currIndex(), pageAtRatio(readingRatio(4, before), r.totalPages()));
  EXPECT_EQ(r.webView()->alpha(), 1);
  // The flag is cleared once the reload completes.
  EXPECT_FALSE(r.hasChangedTextSize());
  EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_青石渡"), 19);

  // From 19, nine steps of 2 reach 37. The remaining presses must leave it there.
  for (int i = 0; i < 20; ++i) {
    r.increaseFontSize();
    bench.settle();
  }
  EXPECT_EQ(r.currentTextSize(), 37);
  const int32_t page = r.currIndex();
  // One more press at the limit changes neither size nor page.
  r.increaseFontSize();
  bench.settle();
  EXPECT_EQ(r.currentTextSize(), 37);
  EXPECT_EQ(r.currIndex(), page);
  for (int i = 0; i < 20; ++i) {
    r.decreaseFontSize();
    bench.settle();
  }
  // The lower limit: 37 stepped down by 2 stops at 13.
  EXPECT_EQ(r.currentTextSize(), 13);
  r.decreaseFontSize();
  bench.settle();
  EXPECT_EQ(r.currentTextSize(), 13);

  // The last page stays the last.
  r.gotoPageInCurrentSpine(r.totalPages() - 1);
  // Without settle, so the jump to the last page and the size change run together.
  r.increaseFontSize();
  bench.settle();
  // The last page stays the last even though the page count grows.
  EXPECT_EQ(r.currIndex(), r.totalPages() - 1);
}

// The limits hold for any size the store holds, as the paged reader's do:
// a size up to 36 grows by 2, one above 14 shrinks by 2.
TEST_F(WebReaderTest, TheTextSizeLimitsHoldForAnyStoredSize) {
  const struct {
    int64_t stored;
    bool larger;
    int32_t size;
  } cases[] = {{36, true, 38}, {37, true, 37}, {15, false, 13}, {14, false, 14}};
  // Each case opens a fresh bench on the same shared store.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Written before the bench opens, so the reader starts at this stored size rather than 17.
    UserDefaults::standard().set("currentTextSize_青石渡", c.stored);
    WebReaderBench bench(world);
    auto& r = *bench.reader;
    c.larger ? r.increaseFontSize() : r.decreaseFontSize();
    bench.settle();
    // 36 grows to 38, past the 37 that steps from 17 reach. 37 stays put. 15 shrinks to 13. 14
    // stays put.
    EXPECT_EQ(r.currentTextSize(), c.size);
  }
}

// A chapter of a single page has its pages counted too: the size changes.
TEST_F(WebReaderTest, AOnePageChapterTakesANewSize) {
  testsupport::TempFolder folder;
  foundation::writeFileAtomically(folder.path() / "short.txt", "　　短。\n");
  auto book = std::make_shared<EpubContent>();
  book->set_spine({"short.txt"});
  book->set_spineTitle({"一"});
  book->setBookName("短书");
  book->setPrePath(folder.path().string());
  WebReaderBench bench(world, book);
  auto& r = *bench.reader;
  // Guards the premise: the count stays at 1, yet the size must still change.
  ASSERT_EQ(r.totalPages(), 1);
  r.increaseFontSize();
  bench.settle();
  EXPECT_EQ(r.currentTextSize(), 19);
  EXPECT_EQ(r.totalPages(), 1);
}

TEST_F(WebReaderTest, SizesChangedOneAfterAnotherKeepTheFirstPlace) {
  // Few pages a chapter (a tablet, small text): each page holds much of it.
  testsupport::ScopedDevice tablet("tablet");
  storePosition(0, 1);
  UserDefaults::standard().set("currentTextSize_青石渡", int64_t{13});
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  ASSERT_EQ(r.currIndex(), 1);
  // Taken once. Every change below maps from this same ratio, not from the page the previous
  // change found.
  const int32_t ratio = readingRatio(1, r.totalPages());
  for (int i = 0; i < 5; ++i) {
    r.increaseFontSize();
    bench.settle();
    EXPECT_EQ(r.currIndex(), pageAtRatio(ratio, r.totalPages())) << r.currentTextSize();
  }
  for (int i = 0; i < 5; ++i) {
    r.decreaseFontSize();
    bench.settle();
  }
  EXPECT_EQ(r.currentTextSize(), 13);
  // Five sizes up and five down return exactly to page 1.
  EXPECT_EQ(r.currIndex(), 1);
  // A page turned in between: the place is taken afresh from the page shown.
  r.increaseFontSize();
  bench.settle();
  // No settle before reading the index, so the turn is counted at once.
  r.gotoNextPage();
  const int32_t turned = readingRatio(r.currIndex(), r.totalPages());
  r.increaseFontSize();
  bench.settle();
  EXPECT_EQ(r.currIndex(), pageAtRatio(turned, r.totalPages()));
}

// Once the page a size change found has been left, it no longer holds the
// first place, even when the reader comes back to it: the next change starts
// from the page shown.
TEST_F(WebReaderTest, APageLeftAndComeBackToIsTakenAfresh) {
  testsupport::ScopedDevice tablet("tablet");
  const struct {
    const char* how;
    void (*awayAndBack)(WebReaderBench&);
  } cases[] = {
      {"tapped", [](WebReaderBench& b) { b.tapAt(700, 500); b.tapAt(20, 500); }},
      {"swiped", [](WebReaderBench& b) { b.swipe(-300); b.swipe(300); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    storePosition(0, 1);
    UserDefaults::standard().set("currentTextSize_青石渡", int64_t{17});
    WebReaderBench bench(world);
    auto& r = *bench.reader;
    // The place before any change, kept to show it is not reused after the page is left.
    const int32_t first = readingRatio(r.currIndex(), r.totalPages());
    r.increaseFontSize();
    bench.settle();
    // The page and count left by the first change, from which the next change must start.
    const int32_t shown = r.currIndex(), pages = r.totalPages();
    c.awayAndBack(bench);
    ASSERT_EQ(r.currIndex(), shown);
    r.increaseFontSize();
    bench.settle();
    // The chapter is such that the two places differ.
    ASSERT_NE(pageAtRatio(first, r.totalPages()), pageAtRatio(readingRatio(shown, pages), r.totalPages()));
    EXPECT_EQ(r.currIndex(), pageAtRatio(readingRatio(shown, pages), r.totalPages()));
  }
}

TEST_F(WebReaderTest, SizeAndBookmarkWaitForEveryLoad) {
  WebReaderBench bench(world);
  // A fresh screen whose chapter has not loaded yet.
  auto fresh = std::make_shared<BookViewControllerweb>();
  fresh->setEPubContent(testsupport::builtInBook());
  bench.nav->pushViewController(fresh, false);
  ASSERT_EQ(fresh->totalPages(), 0);
  fresh->increaseFontSize();
  fresh->addToBookMarkClicked();
  EXPECT_EQ(fresh->currentTextSize(), 17);
  EXPECT_FALSE(fresh->hasChangedTextSize());
  // A bookmark pressed before load writes no bookmark array at all.
  EXPECT_FALSE(UserDefaults::standard().getArray("bookmarks_青石渡").has_value());
  bench.settle();
  EXPECT_GT(fresh->totalPages(), 1);
  fresh->increaseFontSize();
  // After load, one press changes the size at once, and that starts a reload.
  EXPECT_EQ(fresh->currentTextSize(), 19);
  // Pressed again while that size reloads the chapter: nothing, as before the first load.
  fresh->increaseFontSize();
  fresh->decreaseFontSize();
  fresh->addToBookMarkClicked();
  EXPECT_EQ(fresh->currentTextSize(), 19);
  bench.settle();
  // Presses made during the reload are dropped, not queued for afterwards.
  EXPECT_EQ(fresh->currentTextSize(), 19);
  EXPECT_EQ(UserDefaults::standard().getInteger("currentTextSize_青石渡"), 19);
  EXPECT_FALSE(UserDefaults::standard().getArray("bookmarks_青石渡").has_value());
  // And while a chapter change loads.
  fresh->gotoNextSpine();
  fresh->increaseFontSize();
  bench.settle();
  // A press during a chapter change's load is dropped as well.
  EXPECT_EQ(fresh->currentTextSize(), 19);
}

// Before its first chapter has loaded the reader counts no page, so a turn
// forward goes on to the next chapter, which opens at its first page.
TEST_F(WebReaderTest, ATurnWhileTheBookOpensOpensTheNextChapterAtItsStart) {
  // The first bench opens at 0/3 and leaves the store there; the fresh reader reads the same keys.
  storePosition(0, 3);
  WebReaderBench bench(world);
  auto fresh = std::make_shared<BookViewControllerweb>();
  fresh->setEPubContent(testsupport::builtInBook());
  // Set as the bench sets it before its own push, so the pushed reader loads from the store.
  UserProfile::setShouldReload(true);
  bench.nav->pushViewController(fresh, false);
  ASSERT_EQ(fresh->totalPages(), 0);
  fresh->gotoNextPage();
  bench.settle();
  EXPECT_EQ(fresh->currentSpineIndex(), 1);
  EXPECT_EQ(fresh->currIndex(), 0);
  // The first page of the next chapter is also what gets stored.
  EXPECT_EQ(UserDefaults::standard().getInteger("currentPage_青石渡"), 0);
}

TEST_F(WebReaderTest, ABookmarkHoldsThisReadersPagesAndIsAddedOnce) {
  storePosition(2, 3);
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  r.addToBookMarkClicked();
  // The first press confirms the add; the second reports that it exists and stores nothing.
  EXPECT_EQ(r.HUD()->labelText(), "已加入书签.");
  r.addToBookMarkClicked();
  EXPECT_EQ(r.HUD()->labelText(), "书签已存在.");
  const auto marks = UserDefaults::standard().getArray("bookmarks_青石渡");
  ASSERT_TRUE(marks && marks->size() == 1u);
  const auto record = BookmarkRecord::parse(*(*marks)[0].asString());
  ASSERT_TRUE(record);
  // Fields as compared: chapter title, page, page count, chapter index and text size.
  EXPECT_EQ(*record, (BookmarkRecord{"第三章 渡口", 3, r.totalPages(), 2, 17}));
}

TEST_F(WebReaderTest, NoDivisionByZeroInAViewOfNoWidth) {
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  // Zero width, so the page count must not divide by the width.
  r.webView()->setFrame({0, 20, 0, 390});
  r.reloadView();
  bench.settle();
  // A chapter in a zero-width view still counts as one page, page 0.
  EXPECT_EQ(r.totalPages(), 1);
  EXPECT_EQ(r.currIndex(), 0);
  // Called directly: the end of a deceleration at zero width must keep page 0.
  r.scrollViewDidEndDecelerating(*r.webView()->scrollView());
  EXPECT_EQ(r.currIndex(), 0);
}

TEST_F(WebReaderTest, TheFullPageAdFollowsOnlyAForwardMoveIntoTheFourthChapterOrLater) {
  storePosition(1, 0);
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  // Waits until the ad is ready, so whether it shows depends only on the move.
  bench.settle(FullPageAd::kReadyDelay);
  ASSERT_TRUE(r.interstitial()->fullPageAdReady());
  auto shown = [&] { return r.interstitial()->isShowing(); };
  // Jumps to the chapter's last page, then steps forward, so each call is one forward chapter
  // crossing.
  auto forward = [&] {
    r.gotoPageInCurrentSpine(r.totalPages() - 1);
    r.gotoNextPage();
    bench.settle();
  };
  forward();  // index 1 to 2
  EXPECT_EQ(r.currentSpineIndex(), 2);
  EXPECT_FALSE(shown());
  forward();  // 2 to 3
  EXPECT_EQ(r.currentSpineIndex(), 3);
  EXPECT_EQ(r.currIndex(), 0);
  // Entering chapter index 3 is the first crossing that shows the ad.
  EXPECT_TRUE(shown());
  r.interstitial()->stopFullPageAd();
  // The ad covers the navigation controller, so it is dismissed there as well as stopped.
  bench.nav->dismissViewController(false);
  bench.settle();
  EXPECT_FALSE(shown());
}

TEST_F(WebReaderTest, NoFullPageAdOnARestoreOrABackwardMove) {
  storePosition(4, 0);
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  bench.settle(FullPageAd::kReadyDelay);
  ASSERT_TRUE(r.interstitial()->fullPageAdReady());
  // reloadView with the reload flag set is how the reader comes back from a restore; no ad may
  // follow it.
  r.reloadView();  // as a restore would
  UserProfile::setShouldReload(true);
  bench.settle();
  EXPECT_FALSE(r.interstitial()->isShowing());
  r.gotoPrevPage();  // into index 3, backwards
  bench.settle();
  EXPECT_EQ(r.currentSpineIndex(), 3);
  EXPECT_FALSE(r.interstitial()->isShowing());
  // A forward move while a screen covers the reader: it waits until that has gone.
  r.openApps();
  bench.settle();
  r.gotoPageInCurrentSpine(r.totalPages() - 1);
  r.gotoNextPage();
  bench.settle();
  EXPECT_EQ(r.currentSpineIndex(), 4);
  EXPECT_FALSE(r.interstitial()->isShowing());
  // Not shown while covered, but still ready for when the reader is seen again.
  EXPECT_TRUE(r.interstitial()->fullPageAdReady());
  r.allAppsViewController()->close();
  bench.settle();
  // Closing the cover shows the pending ad.
  EXPECT_TRUE(r.interstitial()->isShowing());
}

TEST_F(WebReaderTest, AFullPageAdDueWhileCoveredWaitsForTheNextAppearanceOnly) {
  storePosition(2, 0);
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  bench.settle(FullPageAd::kReadyDelay);
  ASSERT_TRUE(r.interstitial()->fullPageAdReady());
  // Covers the reader, runs the given steps, then uncovers it and settles.
  auto coverAndUncover = [&](const std::function<void()>& meanwhile) {
    r.openApps();
    bench.settle();
    meanwhile();
    r.allAppsViewController()->close();
    bench.settle();
  };
  // Due in chapter index 3, but back in 2 by the time the reader shows again: not shown then...
  coverAndUncover([&] {
    r.gotoPageInCurrentSpine(r.totalPages() - 1);
    r.gotoNextPage();
    bench.settle();
    // Forward into index 3 makes the ad due while covered; the move back below cancels it.
    ASSERT_EQ(r.currentSpineIndex(), 3);
    r.gotoPrevPage();
    bench.settle();
  });
  EXPECT_EQ(r.currentSpineIndex(), 2);
  EXPECT_FALSE(r.interstitial()->isShowing());
  // ...nor at a later appearance in chapter index 3 reached without a move forward.
  coverAndUncover([&] {
    // Reaching index 3 by a stored position and reload is no forward move, so no ad becomes due.
    storePosition(3, 0);
    UserProfile::setShouldReload(true);
  });
  EXPECT_EQ(r.currentSpineIndex(), 3);
  EXPECT_TRUE(r.interstitial()->fullPageAdReady());
  EXPECT_FALSE(r.interstitial()->isShowing());
}

TEST_F(WebReaderTest, TheClockTicksEveryMinute) {
  // POSIX zone string for eight hours ahead of UTC.
  testsupport::ScopedTimeZone zone("CST-8");
  // 54420 seconds after the epoch is 15:07 UTC, which is 23:07 at eight hours ahead.
  double now = 54420;
  foundation::testing::setCurrentDate(foundation::Date{now});
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  EXPECT_EQ(r.timeLabel()->text(), "23:07");
  for (const char* shown : {"23:08", "23:09", "23:10"}) {
    now += 60;
    foundation::testing::setCurrentDate(foundation::Date{now});
    // Both the faked date and the manual clock move a minute, so the timer fires and reads the new
    // time.
    world.advance(60);
    EXPECT_EQ(r.timeLabel()->text(), shown);
  }
  // Clears the fake date so later tests see the real clock.
  foundation::testing::setCurrentDate(std::nullopt);
}

TEST_F(WebReaderTest, TapsReachTheReaderThroughTheWindowAndItsShelfButtonLeadsBack) {
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  // Injected touches go through the tap-forwarding window rather than straight to the reader.
  bench.touches->tap({300, 200});
  bench.settle();
  EXPECT_EQ(r.currIndex(), 1);
  bench.touches->tap({160, 200});
  bench.settle();
  ASSERT_EQ(r.toolBar()->alpha(), 1);
  // Opened as the shelf opens it: the way back to the shelf is on the toolbar.
  auto shelf = std::dynamic_pointer_cast<ui::Button>(r.gotoShelfButton());
  ASSERT_TRUE(shelf);
  EXPECT_EQ(shelf->currentTitle(), "书架");
  const auto& items = r.toolBar()->items();
  // The shelf button appears as the custom view of exactly one toolbar item.
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [&](const auto& item) { return item->customView() == shelf; }), 1);
  // The tap below is made in window coordinates, so the button must be in the bench's window.
  ASSERT_EQ(shelf->window(), bench.window.get());
  bench.touches->tap(shelf->convertPointToView({shelf->bounds().midX(), shelf->bounds().midY()}, nullptr));
  bench.settle();
  // The shelf is the root view controller the bench pushed the reader onto.
  EXPECT_EQ(bench.nav->topViewController(), bench.nav->viewControllers().front().get());
}

TEST_F(WebReaderTest, ControlsStayAsTheyAreWhileTheSettingsPanelIsOpen) {
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  bench.tapAt(160, 200);
  ASSERT_EQ(r.toolBar()->alpha(), 1);
  r.openSettingView();
  bench.settle();
  ASSERT_TRUE(r.pv());
  // Even with the panel open a tap turns the page, but the controls stay as they were.
  bench.tapAt(300, 200);  // a page change
  EXPECT_EQ(r.currIndex(), 1);
  bench.tapAt(160, 200);  // the middle zone
  ui::View arrived(graphics::Rect(0, 0, 320, 50));
  // A banner arriving while the panel is open leaves the ad area hidden.
  r.adStripDidLoadAd(arrived);  // a banner
  EXPECT_EQ(r.toolBar()->alpha(), 1);
  EXPECT_EQ(r.adSuperView()->alpha(), 0);
}

TEST_F(WebReaderTest, TheBannerSitsOnTheAreasBottomAndFadesAtNight) {
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  auto banner = r.adView();
  ASSERT_TRUE(banner);
  bench.settle(AdStripView::kArrivalDelay);
  // Once the banner has arrived, it fills the 50-point strip from its top.
  EXPECT_EQ(banner->frame(), graphics::Rect(0, 0, 320, 50));
  EXPECT_EQ(r.adSuperView()->alpha(), 1);
  // A shorter banner is placed at the bottom: y = 50 − height, so 48 gives 2.
  for (const auto& [height, y] : {std::pair{48.0, 2.0}, std::pair{50.0, 0.0}}) {
    ui::View arrived(graphics::Rect(0, 0, 320, height));
    r.adStripDidLoadAd(arrived);
    EXPECT_EQ(banner->frame().y(), y);
  }
  UserProfile::setUserReadStyleIndex(ReadStyle::kNightStyleIndex);
  r.changeReadingMode();
  // Night style dims the banner.
  EXPECT_EQ(banner->alpha(), 0.3);
  ui::View arrived(graphics::Rect(0, 0, 320, 50));
  r.adStripDidLoadAd(arrived);
  // A banner arriving during night style stays dimmed.
  EXPECT_EQ(banner->alpha(), 0.3);
  UserProfile::setUserReadStyleIndex(2);
  r.changeReadingMode();
  // A day style restores full opacity.
  EXPECT_EQ(banner->alpha(), 1.0);
  EXPECT_FALSE(r.shouldConfirmAdAction());
  EXPECT_EQ(r.presentingController(), &r);
}

TEST_F(WebReaderTest, LeavingDetachesEverythingAndLetsTheScreenGo) {
  std::vector<std::string> lines;
  // Captures every log line, so the ad key can be searched for after the reader has gone.
  foundation::setLogSink([&](foundation::LogLevel, std::string_view line) { lines.emplace_back(line); });
  std::weak_ptr<BookViewControllerweb> gone;
  std::weak_ptr<ui::View> goneView;
  {
    WebReaderBench bench(world);
    auto& r = *bench.reader;
    gone = bench.reader;
    goneView = r.view();
    bench.settle(FullPageAd::kReadyDelay);
    auto timer = r.clockTimer();
    auto web = r.webView();
    auto interstitial = r.interstitial();
    auto banner = r.adView();
    // The clock timer and every ad delegate must be in place, so their clearing below means
    // something.
    ASSERT_TRUE(timer && timer->isValid());
    ASSERT_TRUE(banner && banner->delegate() && banner->browserDelegate() && interstitial->browserDelegate());
    // Starts a load just before leaving, so stopping a load in flight is covered.
    r.reloadView();  // a load under way when the reader is left
    r.goback();
    // goback pops straight to the root, sets isBackFromReading and shows the navigation bar again.
    EXPECT_EQ(bench.nav->topViewController(), bench.nav->viewControllers().front().get());
    EXPECT_TRUE(UserDefaults::standard().getBool("isBackFromReading").value_or(false));
    EXPECT_EQ(bench.nav->navigationBar()->alpha(), 1);
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(web->isLoading());
    // The web view and its scroll view keep no delegate pointing at the gone reader.
    EXPECT_TRUE(web->delegate().expired());
    EXPECT_TRUE(web->scrollView()->delegate().expired());
    // The interstitial is dropped by the reader as well as stopped and cut off.
    EXPECT_FALSE(r.interstitial());
    EXPECT_TRUE(interstitial->isStopped());
    EXPECT_FALSE(interstitial->delegate() || interstitial->browserDelegate());
    EXPECT_FALSE(banner->delegate() || banner->browserDelegate()) << "the banner stays, told nothing more";
    // Drops the bench's own strong reference. settle(120) then lets timers and animations run out,
    // so they hold no view.
    bench.reader.reset();
    bench.settle(120);
    EXPECT_TRUE(goneView.expired()) << "the window keeps no view of a reader that has gone";
  }
  // Removed before the checks, so their own output is not captured.
  foundation::setLogSink({});
  EXPECT_TRUE(gone.expired());
  const std::string key = foundation::Config::string("adStripKey", "");
  // The key must be configured for the search below to check anything.
  ASSERT_FALSE(key.empty());
  for (const auto& line : lines) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

// Under memory pressure a covered reader lets go of its views; shown again,
// it makes them anew at the page it was on.
TEST_F(WebReaderTest, ACoveredReaderLetsGoOfItsViewsAndComesBackAtItsPage) {
  storePosition(1, 2);
  WebReaderBench bench(world);
  auto& r = *bench.reader;
  std::weak_ptr<ui::View> views[] = {r.webView(), r.toolBar(), r.gotoShelfButton(), r.topLabel(),
                                     r.bottomLabel(), r.timeLabel(), r.adSuperView()};
  const std::string text = r.webView()->debugText();
  ASSERT_FALSE(text.empty());
  // Covers the reader with another screen before it lets go.
  bench.nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  bench.settle();
  // As on a memory warning: with the reader covered, every view it held is dropped.
  r.unloadView();
  EXPECT_FALSE(r.webView() || r.toolBar() || r.gotoShelfButton() || r.topLabel() || r.bottomLabel() ||
               r.timeLabel() || r.adSuperView());
  // Each old view must be freed, not merely detached from the reader.
  for (const auto& old : views) EXPECT_TRUE(old.expired());
  // Showing the reader again rebuilds its views and reloads at chapter 1, page 2.
  bench.nav->popViewController(false);
  bench.settle();
  EXPECT_EQ(r.currentSpineIndex(), 1);
  EXPECT_EQ(r.currIndex(), 2);
  EXPECT_EQ(bench.scrollOffset(), 2 * 320);
  // The page and chapter are 1-based in the label, so page index 2 of chapter index 1 reads as
  // page 3 of chapter 2.
  EXPECT_EQ(bench.bottomLine(), pageLine(3, r.totalPages(), 2));
  EXPECT_EQ(r.webView()->debugText(), text);
}

TEST_F(WebReaderTest, WithoutTheWayToTheShelfTheToolbarLosesThatButton) {
  // The hook runs before the push, so the flag is set before the toolbar is built.
  WebReaderBench bench(world, testsupport::builtInBook(), [](BookViewControllerweb& r) { r.setShouldNotGoToShelf(true); });
  auto& r = *bench.reader;
  const auto& items = r.toolBar()->items();
  // With the shelf button left out, the toolbar holds 8 items.
  EXPECT_EQ(items.size(), 8u);
  for (const auto& item : items) EXPECT_NE(item->customView(), r.gotoShelfButton());
}
