/*
 * Tests a scroll view's drags, flings, paging snaps, bounce, directional lock, animated and
 * rect-based scrolling, indicators and gesture interplay, all on the test world's manual clock.
 * Two fixtures set the scene: Pager, three 320-wide logging pages in a paging scroll view that
 * starts on the middle one, and List, a 3000-high list that does not page. Touches come from a
 * TouchInjector on each window and time moves only through world.advance, so an offset read
 * between advances shows a motion part way. DelegateLog records the delegate calls that the tests
 * compare, often against kSettled.
 */
#include <gtest/gtest.h>

#include "platform/ui/InterfaceFile.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/ViewController.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchRecording.h"

using namespace ui;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// Logs every delegate call except didScroll, which is only counted.
struct DelegateLog : ScrollViewDelegate {
  std::vector<std::string> calls;
  std::vector<Point> restedAt;  // offsets at each scrollViewDidEndDecelerating
  int scrolls = 0;
  // Runs after the rest is recorded, so a handler may move the scroll view and the record still
  // shows where it came to rest.
  std::function<void(ScrollView&)> onRest;
  void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
  void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView& s) override {
    calls.push_back("didEndDecelerating");
    restedAt.push_back(s.contentOffset());
    if (onRest) onRest(s);
  }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

// The order of delegate calls for a drag that is released while moving and then settles.
const std::vector<std::string> kSettled = {"willBeginDragging", "didEndDragging decelerate", "willBeginDecelerating",
                                           "didEndDecelerating"};

// The reader's arrangement: three pages side by side in a paging scroll view
// showing the middle one.
struct Pager {
  std::vector<std::string> log;
  std::shared_ptr<uitest::SpyWindow> window = std::make_shared<uitest::SpyWindow>(Rect(0, 0, 320, 480));
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
  std::vector<std::shared_ptr<uitest::TouchLogView>> pages;
  std::shared_ptr<DelegateLog> delegate = std::make_shared<DelegateLog>();
  TouchInjector fingers{*window};

  // Pages sit at x 0, 320 and 640 in 960 points of content; bringing the middle one into view sets
  // the offset to 320. The delegate is attached last, so this setup move is never logged.
  Pager() {
    window->setRootView(scroll);
    window->makeKeyAndVisible();
    for (int i = 0; i < 3; ++i) {
      pages.push_back(std::make_shared<uitest::TouchLogView>("page" + std::to_string(i), Rect(320.0 * i, 0, 320, 480), log));
      scroll->addSubview(pages.back());
    }
    scroll->setContentSize({960, 480});
    scroll->setPagingEnabled(true);
    scroll->scrollRectToVisible(Rect(320, 0, 320, 480), false);
    scroll->setDelegate(delegate);
  }
};

// A tall list that does not page.
struct List {
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
  std::shared_ptr<DelegateLog> delegate = std::make_shared<DelegateLog>();
  TouchInjector fingers{*window};
  List() {
    window->setRootView(scroll);
    window->makeKeyAndVisible();
    // 3000 points of content in a 480-high view give a largest offset of 3000 - 480 = 2520.
    scroll->setContentSize({320, 3000});
    scroll->setDelegate(delegate);
  }
};

}  // namespace

TEST(ScrollView, PagingSettlesOnAPageBoundaryAfterEveryDrag) {
  testsupport::TestWorld world;
  // Half a page is 160 points: 300 to 100 moves 200 and turns the page, while 300 to 200 moves
  // only 100 and falls back to 320. The quick flicks move only 60 points, but in 0.1 seconds.
  struct Case {
    const char* what;
    double fromX, toX, seconds;
    double restsAt;
  } cases[] = {
      {"more than half a page, slowly", 300, 100, 1.0, 640},
      {"more than half a page back", 20, 220, 1.0, 0},
      {"less than half a page: back", 300, 200, 1.0, 320},
      {"a quick flick turns the page", 200, 140, 0.1, 640},
      {"a quick flick back", 140, 200, 0.1, 0},
      {"a long throw turns one page only", 310, 10, 0.15, 640},
      {"a flick against the drag", 300, 90, 1.0, 640},
  };
  for (const Case& c : cases) {
    Pager p;
    p.fingers.drag({c.fromX, 200}, {c.toX, 200}, c.seconds);
    // Right after the lift the snap has not yet run, so the offset is not yet at the resting
    // value.
    EXPECT_NE(p.scroll->contentOffset().x, c.restsAt) << c.what << ": rests only after the snap";
    EXPECT_TRUE(p.scroll->isDecelerating()) << c.what;
    // One second lets every snap finish; each case then sees exactly one rest, on the boundary.
    world.advance(1);
    EXPECT_EQ(p.scroll->contentOffset(), (Point{c.restsAt, 0})) << c.what;
    EXPECT_EQ(p.delegate->calls, kSettled) << c.what;
    EXPECT_EQ(p.delegate->restedAt, (std::vector<Point>{{c.restsAt, 0}})) << c.what;
    EXPECT_FALSE(p.scroll->isDecelerating()) << c.what;
  }
}

TEST(ScrollView, ASettleBackOntoTheSamePageIsReportedToo) {
  testsupport::TestWorld world;
  Pager p;
  // Out and back: the page under the finger at the lift is the first one.
  p.fingers.down({200, 200});
  for (double x : {180.0, 150.0, 120.0, 150.0, 199.0}) {
    world.advance(0.1);
    p.fingers.moveTo({x, 200});
  }
  // The pause before the lift leaves the finger 1 point from where it went down, and the page
  // settles back at 320 with the full set of calls.
  world.advance(0.2);
  p.fingers.up({199, 200});
  world.advance(1);
  EXPECT_EQ(p.delegate->calls, kSettled);
  EXPECT_EQ(p.delegate->restedAt, (std::vector<Point>{{320, 0}}));
}

TEST(ScrollView, TheDelegateCanRecentreWhenThePageRests) {
  testsupport::TestWorld world;
  Pager p;
  int recentred = 0;
  // Recentring from inside the rest callback returns the offset to 320 each time, so every one of
  // the three 240-point drags again rests at 640.
  p.delegate->onRest = [&](ScrollView& s) {
    ++recentred;
    s.scrollRectToVisible(Rect(320, 0, 320, 480), false);
  };
  for (int turn = 0; turn < 3; ++turn) {
    p.fingers.drag({300, 200}, {60, 200}, 0.2);
    world.advance(1);
  }
  EXPECT_EQ(recentred, 3);
  EXPECT_EQ(p.delegate->restedAt, (std::vector<Point>{{640, 0}, {640, 0}, {640, 0}}));
  EXPECT_EQ(p.scroll->contentOffset(), (Point{320, 0}));
}

TEST(ScrollView, ATapReachesTheContentAndDoesNotScroll) {
  testsupport::TestWorld world;
  Pager p;
  // At offset 320, window x 100 is content x 420, which is inside page1.
  p.fingers.tap({100, 100});
  world.advance(1);
  EXPECT_EQ(p.log, (std::vector<std::string>{"page1 began", "page1 ended"}));
  EXPECT_EQ(p.pages[1]->lastTapCount, 1);
  EXPECT_EQ(p.scroll->contentOffset(), (Point{320, 0}));
  EXPECT_TRUE(p.delegate->calls.empty());
}

TEST(ScrollView, ADragIsNeverATapForTheContent) {
  testsupport::TestWorld world;
  Pager p;
  std::vector<int> endedTapCounts;
  // The spy window reports each event; ended touches are collected to check their tap count.
  p.window->onEvent = [&](const Event& e) {
    for (const auto& t : e.allTouches()) {
      if (t->phase() == TouchPhase::ended) endedTapCounts.push_back(t->tapCount());
    }
  };
  p.fingers.drag({200, 200}, {170, 200}, 0.3);
  world.advance(1);
  // Moves within the tap slop reach it before the scroll takes the touch.
  EXPECT_EQ(p.log, (std::vector<std::string>{"page1 began", "page1 moved", "page1 cancelled"}));
  EXPECT_EQ(endedTapCounts, (std::vector<int>{0}));
  EXPECT_EQ(p.delegate->calls, kSettled);
}

TEST(ScrollView, ATouchWhileSettlingCatchesThePageAndStillEndsOnABoundary) {
  testsupport::TestWorld world;
  Pager p;
  p.fingers.drag({300, 200}, {100, 200}, 1.0);
  world.advance(0.05);
  // 0.05 seconds into the snap that follows the 200-point drag, the offset is past 520 but short
  // of 640.
  const double caught = p.scroll->contentOffset().x;
  EXPECT_GT(caught, 520);
  EXPECT_LT(caught, 640);
  p.fingers.tap({100, 100});
  EXPECT_EQ(p.scroll->contentOffset().x, caught);  // stopped under the finger
  world.advance(1);
  // The content never saw the catching tap, and the page rests whole.
  EXPECT_EQ(p.log, (std::vector<std::string>{"page1 began", "page1 moved", "page1 cancelled"}));
  EXPECT_EQ(p.scroll->contentOffset(), (Point{640, 0}));
  EXPECT_EQ(p.delegate->restedAt, (std::vector<Point>{{640, 0}}));
}

TEST(ScrollView, SwipeIsRecognisedTogetherWithThePan) {
  testsupport::TestWorld world;
  Pager p;
  // Allowing simultaneous recognition lets the swipe fire while the scroll view's pan still takes
  // the drag.
  struct Together : GestureRecognizerDelegate {
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
  };
  auto together = std::make_shared<Together>();
  int swipes = 0;
  auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
  swipe->setDirection(SwipeGestureRecognizer::left);
  swipe->setDelegate(together);
  // On the scroll view's superview, as a web view holds both.
  auto host = std::make_shared<View>(Rect(0, 0, 320, 480));
  p.window->setRootView(host);
  host->addSubview(p.scroll);
  host->addGestureRecognizer(swipe);

  p.fingers.drag({300, 200}, {100, 200}, 0.2);
  world.advance(1);
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(p.scroll->contentOffset(), (Point{640, 0}));

  // Without the delegate the scroll view's pan, first to recognise, wins alone.
  swipe->setDelegate({});
  p.fingers.drag({300, 200}, {100, 200}, 0.2);
  world.advance(1);
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(p.scroll->contentOffset(), (Point{640, 0}));  // already on the last page
  // Two rests show that the scroll view still took and settled the second drag.
  EXPECT_EQ(p.delegate->restedAt.size(), 2u);
}

TEST(ScrollView, BouncesPastTheEdgeOnlyWhenAllowed) {
  testsupport::TestWorld world;
  for (bool bounces : {true, false}) {
    Pager p;
    p.scroll->setBounces(bounces);
    // From the first page a drag to the right pulls past the edge: 100 points of finger give -50
    // with bounce and 0 without it, and both end at 0 after the lift.
    p.scroll->setContentOffset({0, 0});
    p.fingers.down({100, 200});
    world.advance(0.1);
    p.fingers.moveTo({200, 200});
    EXPECT_EQ(p.scroll->contentOffset().x, bounces ? -50 : 0) << bounces;  // half as far as the finger
    world.advance(0.5);
    p.fingers.up({200, 200});
    world.advance(1);
    EXPECT_EQ(p.scroll->contentOffset(), (Point{0, 0})) << bounces;
  }
}

TEST(ScrollView, AFlingDeceleratesOnTheClockAndStopsInsideTheContent) {
  testsupport::TestWorld world;
  List l;
  l.fingers.drag({100, 400}, {100, 200}, 0.2);  // 1000 points a second, upwards
  const double lifted = l.scroll->contentOffset().y;
  EXPECT_EQ(l.delegate->calls, (std::vector<std::string>{"willBeginDragging", "didEndDragging decelerate",
                                                         "willBeginDecelerating"}));
  world.advance(0.1);
  const double soon = l.scroll->contentOffset().y;
  EXPECT_GT(soon, lifted);
  // Five seconds lets the fling stop; the distance after the lift is about 1000 / 2.002, close to
  // 500 points.
  world.advance(5);
  const double rest = l.scroll->contentOffset().y;
  EXPECT_GT(rest, soon);
  EXPECT_NEAR(rest - lifted, 1000 / 2.002, 5);  // v0 / (1000 ln(1/0.998))
  EXPECT_EQ(l.delegate->calls.back(), "didEndDecelerating");

  // A throw past the end comes back to the last screen.
  l.scroll->setContentOffset({0, 2400});
  // 300 points in 0.1 seconds from 2400 would carry far past the end, but the throw stops at the
  // largest offset, 2520.
  l.fingers.drag({100, 400}, {100, 100}, 0.1);
  world.advance(5);
  EXPECT_EQ(l.scroll->contentOffset(), (Point{0, 2520}));
  EXPECT_EQ(l.delegate->calls.back(), "didEndDecelerating");
}

TEST(ScrollView, ASlowDragWithoutPagingStopsWhereItIsLeft) {
  testsupport::TestWorld world;
  List l;
  l.fingers.down({100, 400});
  world.advance(0.2);
  l.fingers.moveTo({100, 300});
  // The 0.3-second hold before the lift leaves no speed, so no deceleration is reported and the
  // offset stays at the 100 points dragged.
  world.advance(0.3);
  l.fingers.up({100, 300});
  EXPECT_EQ(l.delegate->calls, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
  world.advance(1);
  EXPECT_EQ(l.scroll->contentOffset(), (Point{0, 100}));
}

TEST(ScrollView, DirectionalLockKeepsADragOnItsFirstAxis) {
  testsupport::TestWorld world;
  for (bool locked : {true, false}) {
    List l;
    l.scroll->setContentSize({1000, 3000});
    l.scroll->setDirectionalLockEnabled(locked);
    // The first move, 50 left and 10 up, is mostly sideways; with the lock on, the later upward
    // travel is ignored and only x moves, from 300 to 400.
    l.scroll->setContentOffset({300, 300});
    l.fingers.down({200, 300});
    world.advance(0.1);
    l.fingers.moveTo({150, 290});
    world.advance(0.1);
    l.fingers.moveTo({100, 250});
    EXPECT_EQ(l.scroll->contentOffset(), (Point{400, locked ? 300.0 : 350.0})) << locked;
    world.advance(0.5);
    l.fingers.up({100, 250});
  }
}

TEST(ScrollView, ScrollingSwitchedOffOrContentThatFitsLeavesTouchesToTheContent) {
  testsupport::TestWorld world;
  for (bool fits : {false, true}) {
    Pager p;
    // Content equal to the view's size and scrolling switched off both leave the drag to page1,
    // which sees it end normally.
    if (fits) p.scroll->setContentSize({320, 480});
    else p.scroll->setScrollEnabled(false);
    p.fingers.drag({300, 200}, {100, 200}, 0.2);
    world.advance(1);
    EXPECT_EQ(p.scroll->contentOffset(), (Point{320, 0})) << fits;
    EXPECT_EQ(p.log, (std::vector<std::string>{"page1 began", "page1 moved", "page1 ended"})) << fits;
    EXPECT_TRUE(p.delegate->calls.empty()) << fits;
  }
}

TEST(ScrollView, AnimatedScrollingArrivesOnTheClock) {
  testsupport::TestWorld world;
  List l;
  // The animated set starts from 0 and, once it arrives, reports only didEndScrollingAnimation.
  l.scroll->setContentOffset({0, 600}, true);
  EXPECT_EQ(l.scroll->contentOffset(), (Point{0, 0}));
  world.advance(0.1);
  EXPECT_GT(l.scroll->contentOffset().y, 0);
  EXPECT_LT(l.scroll->contentOffset().y, 600);
  world.advance(1);
  EXPECT_EQ(l.scroll->contentOffset(), (Point{0, 600}));
  EXPECT_EQ(l.delegate->calls, (std::vector<std::string>{"didEndScrollingAnimation"}));

  // Not animated: at once, with didScroll and nothing else.
  const int scrolls = l.delegate->scrolls;
  l.scroll->setContentOffset({0, 100});
  EXPECT_EQ(l.scroll->contentOffset(), (Point{0, 100}));
  EXPECT_EQ(l.delegate->scrolls, scrolls + 1);
}

TEST(ScrollView, ScrollRectToVisibleMovesAsLittleAsNeeded) {
  testsupport::TestWorld world;
  // Below: 1000 + 50 - 480 = 570 puts the rect's bottom at the view's bottom. Past the content the
  // offset stops at 2520.
  struct Case {
    Rect rect;
    Point from, to;
  } cases[] = {
      {Rect(0, 100, 320, 50), {0, 0}, {0, 0}},        // already visible
      {Rect(0, 1000, 320, 50), {0, 0}, {0, 570}},     // below: its bottom at the bottom
      {Rect(0, 100, 320, 50), {0, 500}, {0, 100}},    // above: its top at the top
      {Rect(0, 200, 320, 900), {0, 0}, {0, 200}},     // taller than the view: its top
      {Rect(0, 2990, 320, 50), {0, 0}, {0, 2520}},    // past the content: the end
  };
  for (const Case& c : cases) {
    List l;
    l.scroll->setContentOffset(c.from);
    l.scroll->scrollRectToVisible(c.rect, false);
    EXPECT_EQ(l.scroll->contentOffset(), c.to) << c.rect.y();
  }
}

TEST(ScrollView, IndicatorsShowWhileScrollingAndFadeAway) {
  testsupport::TestWorld world;
  List l;
  // The indicator is not a subview before scrolling begins, so with only the content added the
  // count is 1.
  auto content = std::make_shared<View>(Rect(0, 0, 320, 3000));
  l.scroll->addSubview(content);
  EXPECT_EQ(l.scroll->subviews().size(), 1u);
  l.fingers.down({100, 400});
  world.advance(0.1);
  l.fingers.moveTo({100, 300});
  const View* bar = l.scroll->indicators().verticalBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(l.scroll->indicators().horizontalBar(), nullptr);  // nothing to scroll sideways
  EXPECT_EQ(l.scroll->subviews().back().get(), bar);
  // A thin bar at the right edge of what is shown, as long as the shown share.
  const Rect frame = bar->frame();
  EXPECT_EQ(frame.width(), ScrollIndicators::kThickness);
  EXPECT_EQ(frame.maxX(), 320 - ScrollIndicators::kInset);
  // The bar's track is the view height less an inset at each end, scaled by the shown share, 480 /
  // 3000.
  EXPECT_NEAR(frame.height(), (480 - 2 * ScrollIndicators::kInset) * 480 / 3000, 1e-9);
  // The bar is placed in content coordinates, so it lies below the current offset.
  EXPECT_GT(frame.minY(), l.scroll->contentOffset().y);
  // Content added meanwhile goes under it.
  l.scroll->addSubview(std::make_shared<View>(Rect(0, 0, 10, 10)));
  EXPECT_EQ(l.scroll->subviews().back().get(), bar);
  world.advance(0.5);
  l.fingers.up({100, 300});
  world.advance(0.3);
  // 0.3 seconds after the lift the bar is fading; a second later it has been removed, leaving the
  // content view and the small view.
  EXPECT_LT(bar->alpha(), 1);
  world.advance(1);
  EXPECT_FALSE(l.scroll->indicators().isShowing());
  EXPECT_EQ(l.scroll->subviews().size(), 2u);

  // With the vertical indicator switched off and no horizontal scrolling, flashing shows nothing.
  l.scroll->setShowsVerticalScrollIndicator(false);
  l.scroll->flashScrollIndicators();
  EXPECT_FALSE(l.scroll->indicators().isShowing());
}

TEST(ScrollView, AScrollViewGoneMidSettleIsNeverCalled) {
  testsupport::TestWorld world;
  auto delegate = std::make_shared<DelegateLog>();
  {
    Pager p;
    p.scroll->setDelegate(delegate);
    p.fingers.drag({300, 200}, {100, 200}, 0.2);
    // The pager, its scroll view and its window go out of scope mid-settle, after the root view is
    // cleared; the delegate the test keeps never gets didEndDecelerating.
    p.window->setRootView(nullptr);
  }
  world.advance(1);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBeginDragging", "didEndDragging decelerate",
                                                       "willBeginDecelerating"}));
  // And a delegate that is gone is simply not told.
  Pager p;
  // The test keeps no reference to this delegate, and the settle still ends at 640.
  p.scroll->setDelegate(std::make_shared<DelegateLog>());
  p.fingers.drag({300, 200}, {100, 200}, 0.2);
  world.advance(1);
  EXPECT_EQ(p.scroll->contentOffset(), (Point{640, 0}));
}

namespace {

class PagedScreen : public ViewController, public ScrollViewDelegate {
 public:
  PagedScreen() {
    // The outlet setter casts whatever view the file names; a view that is not a ScrollView leaves
    // the field null.
    declareOutlet("scrollView", [this](std::shared_ptr<View> v) { scrollView = std::dynamic_pointer_cast<ScrollView>(v); });
  }
  void scrollViewDidEndDecelerating(ScrollView& s) override { restedAt.push_back(s.contentOffset()); }
  std::shared_ptr<ScrollView> scrollView;
  std::vector<Point> restedAt;
};

}  // namespace

TEST(ScrollView, ComesFromInterfaceFilesWithItsScreenAsDelegate) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<PagedScreen>();
  // The file's delegate value owner ties the scroll view to the screen passed as owner, which is a
  // ScrollViewDelegate.
  const auto loaded = loadInterfaceText(R"({"view": {"class": "View", "frame": [0, 0, 320, 480], "subviews": [
      {"class": "ScrollView", "frame": [0, 0, 320, 480], "outlet": "scrollView",
       "properties": {"pagingEnabled": true, "bounces": false, "showsHorizontalScrollIndicator": false,
                      "contentSize": [960, 480], "delegate": "owner"}}]}})",
                                        "Paged", *screen);
  ASSERT_EQ(loaded.error, "");
  ASSERT_TRUE(screen->scrollView);
  EXPECT_TRUE(screen->scrollView->isPagingEnabled());
  EXPECT_FALSE(screen->scrollView->bounces());
  EXPECT_FALSE(screen->scrollView->showsHorizontalScrollIndicator());
  EXPECT_EQ(screen->scrollView->contentSize(), (Size{960, 480}));

  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->setRootView(loaded.view);
  window->makeKeyAndVisible();
  TouchInjector(*window).drag({300, 200}, {100, 200}, 0.2);
  world.advance(1);
  // With no starting offset, the 200-point drag turns from page 0 to page 1 and is reported to the
  // screen.
  EXPECT_EQ(screen->restedAt, (std::vector<Point>{{320, 0}}));

  auto plain = std::make_shared<ViewController>();
  const auto refused = loadInterfaceText(
      R"({"view": {"class": "ScrollView", "properties": {"delegate": "owner"}}})", "Plain", *plain);
  EXPECT_NE(refused.error.find("no scroll view delegate"), std::string::npos) << refused.error;
}

TEST(ScrollView, ALongPressOnTheContentAndADragExcludeEachOther) {
  testsupport::TestWorld world;
  Pager p;
  std::vector<std::string> presses;
  auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
    presses.push_back(g.state() == GestureState::began ? "began" : g.state() == GestureState::changed ? "changed" : "other");
  });
  p.scroll->addGestureRecognizer(press);

  // Held still: the press begins, and moving afterwards does not scroll.
  p.fingers.down({100, 200});
  // Holding still for 0.6 seconds begins the press; the move then reports changed and the lift
  // ends it, with no scroll and no delegate calls.
  world.advance(0.6);
  p.fingers.moveTo({60, 200});
  p.fingers.up({60, 200});
  world.advance(1);
  EXPECT_EQ(presses, (std::vector<std::string>{"began", "changed", "other"}));
  EXPECT_EQ(p.scroll->contentOffset(), (Point{320, 0}));
  EXPECT_TRUE(p.delegate->calls.empty());

  // Moved first: the drag scrolls and the press never begins.
  presses.clear();
  p.fingers.down({300, 200});
  world.advance(0.1);
  // A 50-point move after 0.1 seconds starts the drag first, so the later hold never begins the
  // press, and the drag turns to 640.
  p.fingers.moveTo({250, 200});
  world.advance(0.6);
  p.fingers.moveTo({100, 200});
  p.fingers.up({100, 200});
  world.advance(1);
  EXPECT_TRUE(presses.empty());
  EXPECT_EQ(p.scroll->contentOffset(), (Point{640, 0}));
}
