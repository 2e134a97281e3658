/*
 * Tests the shared RatingPrompt instance by driving its clock, reachability and version through
 * the hooks it exposes, and by catching opened URLs through the application's URL opener. Each
 * use() reports a number of foreground entries and then settles the world, so any question shows
 * up as prompt.alert(). Tests move time forward by adding to clock and answer a question by
 * dismissing the alert with a button index. The application is reset in SetUp and again in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <limits>

#include "components/RatingPrompt.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// One day in seconds, the unit the clock uses.
constexpr double kDay = 24 * 60 * 60;

struct PromptFixture : ::testing::Test {
  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
  double clock = 1'700'000'000;
  bool reachable = true;
  std::vector<std::string> opened;
  RatingPrompt& prompt = RatingPrompt::shared();

  void SetUp() override {
    ui::Application::reset();
    window->makeKeyAndVisible();
    ui::Application::shared().setURLOpener([this](const std::string& url) { opened.push_back(url); });
    // Both hooks read fixture fields, so a test can change the time or the network state between
    // uses.
    prompt.now = [this] { return clock; };
    prompt.isReachable = [this] { return reachable; };
    prompt.version = "1.0";
  }
  void TearDown() override {
    world.advance(1);
    ui::Application::reset();
  }
  // `count` uses, `days` apart in all.
  void use(int count) {
    for (int i = 0; i < count; ++i) prompt.noteForeground(true);
    world.settle();
  }
};

}  // namespace

// Eleven uses at once are too soon; 29 days later, at 12 uses, still no; at 30 days with no
// network, no; at 30 days with the network back and 14 uses, it asks.
TEST_F(PromptFixture, AsksOnlyAfterThirtyDaysAndMoreThanTenUses) {
  use(11);
  EXPECT_FALSE(prompt.alert());  // too soon
  clock += 29 * kDay;
  use(1);
  EXPECT_FALSE(prompt.alert());
  clock += 1 * kDay;
  reachable = false;
  use(1);
  EXPECT_FALSE(prompt.alert());  // no network: no question
  reachable = true;
  use(1);
  ASSERT_TRUE(prompt.alert());
  EXPECT_EQ(prompt.alert()->title(), "");
  EXPECT_EQ(prompt.alert()->message(), RatingPrompt::kMessage);
  EXPECT_EQ(prompt.alert()->buttonTitleAtIndex(0), "不再提示");
  EXPECT_EQ(prompt.alert()->buttonTitleAtIndex(1), "赏个好评");
  EXPECT_EQ(prompt.alert()->buttonTitleAtIndex(2), "下次吧");
}

TEST_F(PromptFixture, TheAnswersAreKeptAsTheirButtonsSay) {
  use(1);
  clock += 31 * kDay;
  use(11);
  ASSERT_TRUE(prompt.alert());
  prompt.alert()->dismissWithClickedButtonIndex(2, false);  // 下次吧
  world.advance(1);
  EXPECT_FALSE(prompt.alert());
  use(1);
  // 下次吧 holds off the question for at least a day: no question straight away, one after 1.1 days.
  EXPECT_FALSE(prompt.alert());  // reminded less than a day ago
  clock += 1.1 * kDay;
  use(1);
  ASSERT_TRUE(prompt.alert());
  prompt.alert()->dismissWithClickedButtonIndex(1, false);  // 赏个好评
  world.advance(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "http://127.0.0.1:8765/store/novelshelf.html");
  clock += 40 * kDay;
  use(5);
  EXPECT_FALSE(prompt.alert());  // rated: never again for this version

  // Under 1.1 the count and wait start over: eleven uses bring no question, and one more use 31
  // days later does.
  prompt.version = "1.1";  // a new version starts afresh
  use(11);
  EXPECT_FALSE(prompt.alert());
  clock += 31 * kDay;
  use(1);
  ASSERT_TRUE(prompt.alert());
  prompt.alert()->dismissWithClickedButtonIndex(0, false);  // 不再提示
  world.advance(1);
  clock += 40 * kDay;
  use(3);
  EXPECT_FALSE(prompt.alert());
}

TEST_F(PromptFixture, ATamperedUseCountStaysAtItsLimitAndStillAsks) {
  use(1);
  clock += 31 * kDay;
  auto& store = foundation::UserDefaults::standard();
  for (const foundation::Value& tampered : {foundation::Value(std::numeric_limits<std::int64_t>::max()),
                                            foundation::Value(1e300)}) {
    // Stores a count at the 64-bit maximum, and then one far beyond it as a double.
    store.set("ratingPromptUses", tampered);
    use(1);
    // One more use leaves the count at the 64-bit maximum rather than wrapping around, and it
    // still counts as more than ten uses.
    EXPECT_EQ(store.getInteger("ratingPromptUses"), std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(prompt.alert());
    prompt.alert()->dismissWithClickedButtonIndex(2, false);  // 下次吧
    world.advance(1);
    // Two days pass before the next round, more than the one-day wait that 下次吧 sets.
    clock += 2 * kDay;
  }
}
