/*
 * Drives the shared Application through its life cycle, window list, brightness, status bar and
 * URL opening, with a delegate that logs each callback by name. Application::reset() runs before
 * and after each test, so state left in the shared instance by one test cannot reach the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;

namespace {

struct LoggingDelegate : ApplicationDelegate {
  std::vector<std::string> log;
  bool didFinishLaunching(Application&) override {
    log.push_back("launched");
    // Returning true lets launching go on to the active state.
    return true;
  }
  void willResignActive(Application&) override { log.push_back("resign"); }
  void didEnterBackground(Application&) override { log.push_back("background"); }
  void willEnterForeground(Application&) override { log.push_back("foreground"); }
  void didBecomeActive(Application&) override { log.push_back("active"); }
  void willTerminate(Application&) override { log.push_back("terminate"); }
};

struct ApplicationTest : ::testing::Test {
  void SetUp() override { Application::reset(); }
  void TearDown() override { Application::reset(); }
  testsupport::TestWorld world;
};

}  // namespace

TEST_F(ApplicationTest, LifeCycleCallsComeInOrderAndRepeatsAreIgnored) {
  auto& app = Application::shared();
  auto delegate = std::make_shared<LoggingDelegate>();
  app.setDelegate(delegate);
  app.enterBackground();  // not launched yet: nothing
  app.finishLaunching();
  app.finishLaunching();
  app.enterBackground();
  app.enterBackground();
  app.enterForeground();
  app.terminate();
  app.terminate();
  using Log = std::vector<std::string>;
  // Traced: launching gives launched, active; background gives resign, background; foreground
  // gives foreground, active; terminate gives resign, terminate. The repeated launch, background
  // and terminate calls add nothing.
  EXPECT_EQ(delegate->log, (Log{"launched", "active", "resign", "background", "foreground", "active", "resign",
                                "terminate"}));
}

TEST_F(ApplicationTest, FirstWindowShownIsTheMainOneAndTheLastMadeKeyIsKey) {
  auto main = std::make_shared<Window>(graphics::Rect(0, 0, 320, 480));
  auto other = std::make_shared<Window>(graphics::Rect(0, 0, 320, 480));
  main->makeKeyAndVisible();
  other->makeKeyAndVisible();
  // Making main key again moves the key status back without adding it to the list twice.
  main->makeKeyAndVisible();
  auto& app = Application::shared();
  ASSERT_EQ(app.windows().size(), 2u);
  // The first window shown stays first, whatever became key after it.
  EXPECT_EQ(app.windows()[0], main);
  EXPECT_EQ(app.keyWindow(), main.get());
}

TEST_F(ApplicationTest, BrightnessIsClampedAndStatusBarFades) {
  auto& app = Application::shared();
  app.setBrightness(1.7);
  // Values outside 0 to 1 are clamped to the nearer end.
  EXPECT_EQ(app.brightness(), 1.0);
  app.setBrightness(-1);
  EXPECT_EQ(app.brightness(), 0.0);
  app.setStatusBarHidden(true, true);
  EXPECT_TRUE(app.isStatusBarHidden());
  EXPECT_NEAR(app.statusBar().presentedAlpha(), 1.0, 1e-9);
  world.advance(0.15);
  // An animated hide starts at full alpha, is half way at 0.15 s and fully faded by 0.35 s.
  EXPECT_NEAR(app.statusBar().presentedAlpha(), 0.5, 1e-6);
  world.advance(0.2);
  EXPECT_EQ(app.statusBar().presentedAlpha(), 0.0);
  app.setStatusBarHidden(false);
  // Showing without animation restores full alpha at once.
  EXPECT_EQ(app.statusBar().presentedAlpha(), 1.0);
}

TEST_F(ApplicationTest, OnlyWebAddressesAreOpened) {
  auto& app = Application::shared();
  std::vector<std::string> opened;
  app.setURLOpener([&](const std::string& url) { opened.push_back(url); });
  EXPECT_TRUE(app.openURL("http://127.0.0.1:8765/store/novelshelf.html"));
  EXPECT_TRUE(app.openURL("HTTPS://example.org/a?b=c&d"));
  // Only http and https, in any letter case, are passed on; other schemes, option-like text, an
  // empty string, and addresses containing a space or a newline are refused.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-oProxyCommand=x", "", "http://a b",
                          "http://a\nb"}) {
    EXPECT_FALSE(app.openURL(bad)) << bad;
  }
  // The opener is called only for accepted addresses: two of eight.
  EXPECT_EQ(opened.size(), 2u);
}
