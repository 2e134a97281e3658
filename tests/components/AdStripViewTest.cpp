/*
 * Checks that AdStripView hands its house banner to the delegate exactly once, after kArrivalDelay
 * of simulated time and sized for the device. It also checks that neither a released delegate nor
 * a released banner leads to a callback.
 */
#include <gtest/gtest.h>

#include "components/AdStripView.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Counts arrivals and keeps the size of the view handed over last.
struct Screen : AdStripDelegate {
  int arrivals = 0;
  graphics::Size arrivedSize;
  void adStripDidLoadAd(ui::View& adView) override {
    ++arrivals;
    arrivedSize = adView.bounds().size;
  }
};

}  // namespace

TEST(AdStripView, HouseBannerArrivesAfterADelaySizedForTheDevice) {
  struct Case {
    const char* device;
    graphics::Size size;
  };
  for (const Case& c : {Case{"phone", {320, 50}}, Case{"phone568", {320, 50}}, Case{"tablet", {728, 50}}}) {
    testsupport::TestWorld world;
    testsupport::ScopedDevice device(c.device);
    auto screen = std::make_shared<Screen>();
    auto banner = std::make_shared<AdStripView>("0123456789abcdef0123456789abcdef", 1, screen);
    EXPECT_EQ(banner->adType(), 1);
    // Stopping 0.1 before the delay and then going 0.1 past it pins the arrival between the two;
    // the later 10 seconds show it happens once.
    world.advance(AdStripView::kArrivalDelay - 0.1);
    EXPECT_EQ(screen->arrivals, 0);
    world.advance(0.2);
    EXPECT_EQ(screen->arrivals, 1);
    EXPECT_EQ(screen->arrivedSize, c.size) << c.device;
    EXPECT_TRUE(banner->hasAd());
    world.advance(10);
    EXPECT_EQ(screen->arrivals, 1);
  }
}

TEST(AdStripView, NeitherAGoneScreenNorAGoneBannerIsCalled) {
  testsupport::TestWorld world;
  auto screen = std::make_shared<Screen>();
  auto banner = std::make_shared<AdStripView>("k", 1, screen);
  screen.reset();
  world.advance(AdStripView::kArrivalDelay + 1);
  EXPECT_TRUE(banner->hasAd());

  auto other = std::make_shared<Screen>();
  auto short_lived = std::make_shared<AdStripView>("k", 1, other);
  short_lived.reset();
  world.advance(AdStripView::kArrivalDelay + 1);
  EXPECT_EQ(other->arrivals, 0);
}
