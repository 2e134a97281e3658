/*
 * The headless host runs a script line by line against the shared Application and writes messages
 * to the out and err streams it is given. The fixture resets the Application and installs a
 * hosttest::Delegate whose build callback adds a 书架 TextView, then whatever buildMore adds. run
 * passes a script under the name test.script and returns the exit status: 0 when every line
 * succeeds, 1 on a bad or failed line. Each error names the script, the line number and the line
 * itself. Tests that run twice reset the Application and reinstall the delegate between runs.
 */
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/foundation/Executor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextField.h"
#include "tests/host/HostTestViews.h"
#include "tests/host/PngSize.h"
#include "tests/support/TestEnvironment.h"

using hosttest::Field;
using hosttest::TextView;
using Log = std::vector<std::string>;

namespace {

struct HeadlessHostTest : ::testing::Test {
  void SetUp() override {
    // The Application is shared across tests, so each test starts from a reset one that uses this
    // test's delegate.
    ui::Application::reset();
    ui::Application::shared().setDelegate(delegate);
    host.out = &out;
    host.err = &err;
    // The delegate calls this at launch, inside run, so buildMore is read only then and tests set
    // it before calling run.
    delegate->build = [this](ui::Window& window) {
      button = std::make_shared<TextView>(graphics::Rect(100, 100, 100, 50), "书架");
      window.addSubview(button);
      if (buildMore) buildMore(window);
    };
  }
  void TearDown() override {
    // Focus is held statically, so it is cleared to keep one test's field from staying focused in
    // the next.
    ui::TextInputTarget::setFocused(nullptr);
    ui::Application::reset();
  }
  int run(const std::string& script) { return host.runText(script, "test.script"); }

  testsupport::TestWorld world;
  host::HeadlessHost host;
  std::ostringstream out, err;
  std::shared_ptr<hosttest::Delegate> delegate = std::make_shared<hosttest::Delegate>();
  std::shared_ptr<TextView> button;
  std::function<void(ui::Window&)> buildMore;
};

}  // namespace

TEST_F(HeadlessHostTest, LaunchesRunsTheLinesAndTerminates) {
  // Blank lines and # lines are skipped. key F5, written in either case, accounts for the second
  // background and foreground pair in the log.
  EXPECT_EQ(run("# a comment\n\nexpect 书架\nbackground\nforeground\nkey F5\nkey f5\n"), 0) << err.str();
  EXPECT_EQ(delegate->log, (Log{"launched", "background", "foreground", "background", "foreground", "terminate"}));
  EXPECT_EQ(err.str(), "");
}

TEST_F(HeadlessHostTest, TapTouchesDownAndUpWhereTheScriptSays) {
  EXPECT_EQ(run("tap 150 120\n"), 0) << err.str();
  // A tap is one began and one ended at the same point, recorded in window coordinates through
  // locationInView(nullptr).
  EXPECT_EQ(button->phases, (Log{"began", "ended"}));
  ASSERT_EQ(button->locations.size(), 2u);
  EXPECT_EQ(button->locations[0], (graphics::Point{150, 120}));
  EXPECT_EQ(button->locations[1], (graphics::Point{150, 120}));
}

// A view showing the whole text wins over one that only contains it, and of
// two showing it the one on top takes the tap, at the middle of its part on screen.
TEST_F(HeadlessHostTest, TapTextTapsTheTopmostViewShowingTheText) {
  std::shared_ptr<TextView> containing, covered, onTop, halfOffScreen;
  buildMore = [&](ui::Window& window) {
    containing = std::make_shared<TextView>(graphics::Rect(0, 200, 100, 20), "目录 (2)");
    covered = std::make_shared<TextView>(graphics::Rect(0, 300, 100, 20), "目录");
    onTop = std::make_shared<TextView>(graphics::Rect(100, 300, 100, 20), "目录");
    halfOffScreen = std::make_shared<TextView>(graphics::Rect(300, 400, 40, 20), "设置");
    for (const auto& view : {containing, covered, onTop, halfOffScreen}) window.addSubview(view);
  };
  EXPECT_EQ(run("tap \"目录\"\ntap \"目录 (\"\ntap \"设置\"\n"), 0) << err.str();
  // Of the two views showing exactly 目录, onTop was added later and gets both touches at its centre
  // (150, 310).
  EXPECT_EQ(onTop->locations, (std::vector<graphics::Point>{{150, 310}, {150, 310}}));
  EXPECT_TRUE(covered->phases.empty());
  // No view shows "目录 (" whole, so the tap goes to containing, which includes it, at the centre of
  // (0, 200, 100, 20).
  EXPECT_EQ(containing->locations.front(), (graphics::Point{50, 210}));
  // 设置 spans x 300 to 340 but the window is 320 wide, so the tap lands mid-way across the visible
  // 300 to 320, at x 310, y 410.
  EXPECT_EQ(halfOffScreen->locations.front(), (graphics::Point{310, 410}));
}

TEST_F(HeadlessHostTest, TapTextThatNoViewShowsFailsNamingIt) {
  buildMore = [](ui::Window& window) {
    auto hidden = std::make_shared<TextView>(graphics::Rect(0, 0, 100, 20), "檐下燕");
    hidden->setHidden(true);
    window.addSubview(hidden);
  };
  EXPECT_EQ(run("tap \"檐下燕\"\n"), 1);
  // The hidden view does not count, and the failure quotes the text it looked for.
  EXPECT_EQ(err.str(), "test.script: line 1 (\"tap \"檐下燕\"\"): no visible view shows \"檐下燕\" to tap\n");
}

TEST_F(HeadlessHostTest, DragMovesTheFingerFrameByFrameToItsEnd) {
  // The arguments are start X Y, end X Y and seconds. Half a second yields exactly 30 moved phases
  // between began and ended.
  EXPECT_EQ(run("drag 110 110 190 140 0.5\n"), 0) << err.str();
  ASSERT_GE(button->phases.size(), 10u);
  EXPECT_EQ(button->phases.front(), "began");
  EXPECT_EQ(button->phases.back(), "ended");
  EXPECT_EQ(std::count(button->phases.begin(), button->phases.end(), "moved"), 30);
  EXPECT_EQ(button->locations.front(), (graphics::Point{110, 110}));
  EXPECT_EQ(button->locations.back(), (graphics::Point{190, 140}));
  // Each step lies further along the line.
  for (size_t i = 1; i < button->locations.size(); ++i) EXPECT_GE(button->locations[i].x, button->locations[i - 1].x);
}

TEST_F(HeadlessHostTest, FailedExpectStopsWithTheLineAndTerminates) {
  EXPECT_EQ(run("expect 书架\n\nexpect 青石渡\nbackground\n"), 1);
  EXPECT_EQ(err.str(), "test.script: line 3 (\"expect 青石渡\"): no visible view shows \"青石渡\"\n");
  EXPECT_EQ(delegate->log, (Log{"launched", "terminate"}));  // the line after it never ran
}

TEST_F(HeadlessHostTest, HiddenTextIsNotExpected) {
  buildMore = [](ui::Window& window) {
    auto hidden = std::make_shared<TextView>(graphics::Rect(0, 0, 100, 20), "檐下燕");
    hidden->setHidden(true);
    window.addSubview(hidden);
  };
  EXPECT_EQ(run("expect 檐下燕\n"), 1);
}

// The whole script is checked before launch, so a bad second line fails even after a good first
// one and the delegate log stays empty.
TEST_F(HeadlessHostTest, BadLinesStopTheScriptBeforeTheApplicationStarts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"expect 书架\ntap 10\n", "test.script: line 2 (\"tap 10\"): tap needs X Y or \"TEXT\"\n"},
      {"fly 1 2\n", "test.script: line 1 (\"fly 1 2\"): unknown command \"fly\"\n"},
      {"wait 1\nkey escape\n", "test.script: line 2 (\"key escape\"): unknown key \"escape\" (F5, backspace, return)\n"},
  };
  for (const auto& [script, message] : cases) {
    // One err stream serves every case, so it is cleared before each.
    err.str("");
    EXPECT_EQ(run(script), 1) << script;
    EXPECT_EQ(err.str(), message);
    EXPECT_TRUE(delegate->log.empty()) << script;
  }
}

TEST_F(HeadlessHostTest, TypingGoesToTheFocusedField) {
  std::shared_ptr<Field> field;
  buildMore = [&](ui::Window& window) {
    field = std::make_shared<Field>(graphics::Rect(0, 300, 320, 30), "");
    window.addSubview(field);
    ui::TextInputTarget::setFocused(field);
  };
  // type inserts "青石 渡". backspace removes the one character 渡 through Field::deleteBackward, and
  // return adds a line feed.
  EXPECT_EQ(run("type 青石 渡\nkey backspace\nkey return\nexpect 青石 \n"), 0) << err.str();
  EXPECT_EQ(field->text, "青石 \n");
}

TEST_F(HeadlessHostTest, TypingWithNothingFocusedFails) {
  EXPECT_EQ(run("type 青石渡\n"), 1);
  EXPECT_EQ(err.str(), "test.script: line 1 (\"type 青石渡\"): nothing is being edited to type into\n");
}

TEST_F(HeadlessHostTest, WaitMovesTheClockAndLetsBackgroundWorkReport) {
  bool timerFired = false;
  std::string reported;
  buildMore = [&](ui::Window& window) {
    // The timer is due 2 seconds after launch; the background task posts its report back to the
    // main run loop.
    foundation::RunLoop::main().runAfter(2, [&] { timerFired = true; });
    foundation::BackgroundExecutor::shared().submit(
        [&] { foundation::RunLoop::main().post([&] { reported = "done"; }); });
  };
  const double start = foundation::RunLoop::main().now();
  // wait advances the run loop's clock by 1.9 seconds: the posted report runs, but the 2-second
  // timer does not fire yet.
  EXPECT_EQ(run("wait 1.9\n"), 0);
  EXPECT_FALSE(timerFired);
  EXPECT_EQ(reported, "done");
  EXPECT_NEAR(foundation::RunLoop::main().now() - start, 1.9, 1e-6);
  // Resetting the Application leaves the main run loop's timer pending, so the next 0.2 seconds
  // passes the 2-second mark and fires it.
  ui::Application::reset();
  ui::Application::shared().setDelegate(delegate);
  EXPECT_EQ(run("wait 0.2\n"), 0);
  EXPECT_TRUE(timerFired);
}

TEST_F(HeadlessHostTest, DumpPrintsTheVisibleTreeWithTextsAndLastTheStatusBarWhileItShows) {
  const std::string tree =
      "ui::Window (0, 0, 320, 480)\n"
      "  hosttest::TextView (100, 100, 100, 50) \"书架\"\n";
  EXPECT_EQ(run("dump\n"), 0) << err.str();
  // Each visible view is printed as its class, its frame and its quoted debugText, indented two
  // spaces per level, with the status bar on the last line.
  EXPECT_EQ(out.str(), tree + "StatusBar (0, 0, 320, 20)\n");

  // out is cleared so the second run's dump is compared alone.
  out.str("");
  ui::Application::reset();
  ui::Application::shared().setDelegate(delegate);
  buildMore = [](ui::Window&) { ui::Application::shared().setStatusBarHidden(true); };
  EXPECT_EQ(run("dump\n"), 0) << err.str();
  EXPECT_EQ(out.str(), tree);
}

TEST_F(HeadlessHostTest, ScreenshotIsTheScreenAtTheDeviceScale) {
  const std::vector<std::pair<std::string, std::pair<int, int>>> devices = {
      {"phone", {640, 960}}, {"phone568", {640, 1136}}, {"tablet", {1536, 2048}}};
  testsupport::TempFolder folder;
  host.screenshotFolder = folder.path();
  for (const auto& [preset, size] : devices) {
    // Inside the loop the Application is reset, so each run launches anew under that device
    // preset.
    testsupport::ScopedDevice device(preset);
    ui::Application::reset();
    ui::Application::shared().setDelegate(delegate);
    EXPECT_EQ(run("screenshot shots/" + preset + ".png\n"), 0) << err.str();
    // The relative path lands under screenshotFolder, and the host creates the missing shots
    // folder.
    EXPECT_EQ(hosttest::pngSize(folder.path() / "shots" / (preset + ".png")), size) << preset;
  }
}

TEST_F(HeadlessHostTest, UnwritableScreenshotFailsNamingTheFile) {
  testsupport::TempFolder folder;
  const auto blocker = folder.path() / "file";
  // A plain file stands where a folder is needed, so writing the screenshot under it fails.
  std::ofstream(blocker) << "not a folder";
  const std::string line = "screenshot " + (blocker / "shot.png").string();
  EXPECT_EQ(run(line + "\n"), 1);
  EXPECT_EQ(err.str(), "test.script: line 1 (\"" + line + "\"): could not write the screenshot " +
                           (blocker / "shot.png").string() + "\n");
}

TEST_F(HeadlessHostTest, TappedTextFieldTakesTheTypingAndShowsIt) {
  std::shared_ptr<ui::TextField> field;
  buildMore = [&](ui::Window& window) {
    field = std::make_shared<ui::TextField>(graphics::Rect(0, 300, 320, 30));
    field->setPlaceholder("搜索");
    window.addSubview(field);
  };
  // The tap at (100, 315) falls inside the field and gives it the focus. The placeholder 搜索 shows
  // while the field is empty, and backspace removes the typed x.
  EXPECT_EQ(run("expect 搜索\ntap 100 315\ntype 青石渡x\nkey backspace\nexpect 青石渡\n"), 0) << err.str();
  EXPECT_EQ(field->text(), "青石渡");
  // Resigning first responder clears the focused input target.
  field->resignFirstResponder();
  EXPECT_EQ(ui::TextInputTarget::focused(), nullptr);
}
