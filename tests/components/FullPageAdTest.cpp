/*
 * Exercises FullPageAd against a Reader that is both the navigation root and the ad's delegate,
 * with each delegate call recorded as a string in the fixture's log. Time moves only through
 * world.advance, so each test steps past FullPageAd::kReadyDelay to make an ad ready, presents it,
 * closes it by tapping its 关闭 text and then checks the log and the navigation controller's
 * presented screen. The tests cover refreshing and single-shot ads, refusals while the reader is
 * not a top screen presenting nothing, and ads stopped or released partway through.
 */
#include <gtest/gtest.h>

#include "components/FullPageAd.h"
#include "platform/host/VisibleViews.h"
#include "platform/ui/NavigationController.h"
#include "tests/ui/ScreenTesting.h"

using uitest::CallLog;

namespace {

// Acts as the screen the ad is shown over, by returning itself from presentingController, and logs
// every delegate call so a test can compare the exact order of events.
struct Reader : ui::ViewController, FullPageAdDelegate {
  explicit Reader(CallLog& log) : log(log) {}
  CallLog& log;
  ui::ViewController* presentingController() override { return this; }
  void fullPageAdDidStart(FullPageAd&) override { log.push_back("start"); }
  void fullPageAdIsReady(FullPageAd&) override { log.push_back("ready"); }
  void fullPageAdDidReceiveRequest(FullPageAd&) override { log.push_back("request"); }
  void fullPageAdWillPresent(FullPageAd&) override { log.push_back("will present"); }
  void fullPageAdDidFail(FullPageAd&, const std::string& error) override { log.push_back("fail: " + error); }
  void fullPageAdDidDismiss(FullPageAd&) override { log.push_back("dismiss"); }
};

class FullPageAdTest : public uitest::ScreenFixture {
 protected:
  FullPageAdTest() {
    // The reader is the stack's root, so it stays the top screen until something is pushed or
    // presented over it.
    navigation = std::make_shared<ui::NavigationController>(reader);
    show(navigation);
  }
  // Every test builds its ad here so the id and numbers stay the same; only refresh varies, and
  // adType() reports the 6 passed here.
  std::shared_ptr<FullPageAd> make(bool refresh) {
    return std::make_shared<FullPageAd>("0123456789abcdef0123456789abcdef", refresh, 20, 6, reader);
  }
  // Lays the window out first so the text's place is current; if no view shows the text, the test
  // fails with that text named.
  void tapText(const std::string& text) {
    window->layoutIfNeeded();
    const auto place = host::placeShowingText(*window, text);
    ASSERT_TRUE(place) << text;
    tap(place->center());
  }

  std::shared_ptr<Reader> reader = std::make_shared<Reader>(log);
  std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace

// Readiness comes between 0.1 s before and 0.1 s after kReadyDelay; start is logged before that,
// request and ready together at that point.
TEST_F(FullPageAdTest, ReadyAfterAShortDelayShownOverTheScreenClosedAndReadyAgainWhenItRefreshes) {
  auto ad = make(true);
  EXPECT_EQ(ad->adType(), 6);
  world.advance(FullPageAd::kReadyDelay - 0.1);
  EXPECT_FALSE(ad->fullPageAdReady());
  EXPECT_EQ(log, (CallLog{"start"}));
  world.advance(0.2);
  EXPECT_TRUE(ad->fullPageAdReady());
  EXPECT_EQ(log, (CallLog{"start", "request", "ready"}));

  // Cleared so the presenting and closing events are compared on their own.
  log.clear();
  EXPECT_TRUE(ad->presentFullPageAd());
  settleMotion();
  // Presenting uses the ad up, so it is no longer ready until it refreshes.
  EXPECT_FALSE(ad->fullPageAdReady());
  EXPECT_TRUE(ad->isShowing());
  EXPECT_NE(navigation->presentedViewController(), nullptr);
  window->layoutIfNeeded();
  EXPECT_TRUE(host::showsText(*window, "关闭"));
  tapText("关闭");
  settleMotion();
  EXPECT_FALSE(ad->isShowing());
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
  EXPECT_EQ(log, (CallLog{"will present", "dismiss"}));

  // With refresh on, the ad becomes ready again between 19 and 20.5 seconds after it was closed.
  world.advance(19);
  EXPECT_FALSE(ad->fullPageAdReady());
  world.advance(1.5);
  EXPECT_TRUE(ad->fullPageAdReady());
}

TEST_F(FullPageAdTest, WithoutRefreshOneIsShownAndNoMore) {
  auto ad = make(false);
  world.advance(FullPageAd::kReadyDelay);
  ASSERT_TRUE(ad->presentFullPageAd());
  settleMotion();
  tapText("关闭");
  world.advance(100);
  EXPECT_FALSE(ad->fullPageAdReady());
  EXPECT_FALSE(ad->presentFullPageAd());
}

TEST_F(FullPageAdTest, OnlyOverAScreenOnTopThatPresentsNothing) {
  auto ad = make(true);
  log.clear();
  EXPECT_FALSE(ad->presentFullPageAd());
  EXPECT_EQ(log, (CallLog{"fail: no advertisement is ready"}));
  world.advance(FullPageAd::kReadyDelay);

  // A list shown over the reader, and the same list while it closes.
  auto list = screen("list");
  reader->presentViewController(list, true);
  settleMotion();
  log.clear();
  EXPECT_FALSE(ad->presentFullPageAd());
  list->dismissViewController(true);
  // 0.1 s into its closing animation the list still counts as presented, so both attempts are
  // refused.
  world.advance(0.1);
  EXPECT_FALSE(ad->presentFullPageAd());
  EXPECT_EQ(std::count(log.begin(), log.end(), "fail: the screen is not on top or already presents another"), 2);
  settleMotion();

  // A screen pushed on top of the reader.
  navigation->pushViewController(screen("pushed"), false);
  EXPECT_FALSE(ad->presentFullPageAd());
  // Popping restores the reader as top, and the ad is still ready because the refused attempts did
  // not use it.
  navigation->popViewController(false);
  EXPECT_TRUE(ad->fullPageAdReady());
  EXPECT_TRUE(ad->presentFullPageAd());
}

TEST_F(FullPageAdTest, StoppedOrGoneItDoesNothingMore) {
  auto ad = make(true);
  world.advance(FullPageAd::kReadyDelay);
  ASSERT_TRUE(ad->presentFullPageAd());
  settleMotion();
  // Stopped while its page is up: the page can still be closed, but the ad never becomes ready
  // again.
  ad->stopFullPageAd();
  tapText("关闭");
  settleMotion();
  world.advance(100);
  EXPECT_FALSE(ad->fullPageAdReady());
  EXPECT_FALSE(ad->presentFullPageAd());

  // Gone before it was ready, and gone while its page is shown.
  log.clear();
  // Released at once: not even start is logged, so start is reported after construction rather
  // than during it.
  make(true).reset();
  world.advance(10);
  EXPECT_TRUE(log.empty());
  auto shown = make(true);
  world.advance(FullPageAd::kReadyDelay);
  ASSERT_TRUE(shown->presentFullPageAd());
  settleMotion();
  // Releasing the ad while its page shows leaves the page up; closing it then calls no delegate
  // method but still clears the presented screen.
  shown.reset();
  log.clear();
  tapText("关闭");
  settleMotion();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
}
