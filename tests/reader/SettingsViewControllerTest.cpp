/*
 * Tests SettingsViewController on its own: its view sits alone in a window, touches are injected
 * at its buttons and slider, and a recording delegate captures what the panel tells the reader.
 * The tests cover the size buttons, the eight style swatches and stray tags, and the day/night
 * button. They also cover the brightness slider across system versions, the border styling applied
 * when the view loads, and a delegate that has been freed.
 */
#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/SettingsViewController.h"
#include "reader/UserProfile.h"
#include "tests/support/TestEnvironment.h"

using foundation::UserDefaults;
using graphics::Rect;

namespace {

// Records each delegate call as text. The mode entry reads the stored style index at the moment of
// the call, so it shows whether the panel stored the style before telling.
struct Reader : SettingsDelegate {
  std::vector<std::string> calls;
  void increaseFontSize(float value) override { calls.push_back("larger " + std::to_string(value)); }
  void decreaseFontSize(float value) override { calls.push_back("smaller " + std::to_string(value)); }
  void changeReadingMode() override { calls.push_back("mode " + std::to_string(UserProfile::userReadStyleIndex())); }
};

// The panel's view alone in a window, as the popover shows it, driven by touches.
struct PanelBench {
  testsupport::TestWorld& world;
  // The window is 768 by 1024 points, whatever device the fixture sets.
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect(0, 0, 768, 1024));
  std::shared_ptr<SettingsViewController> settings = std::make_shared<SettingsViewController>();
  // The bench owns the recording delegate; the last test resets it to show the panel does not keep
  // it alive.
  std::shared_ptr<Reader> reader = std::make_shared<Reader>();
  std::unique_ptr<ui::TouchInjector> fingers = std::make_unique<ui::TouchInjector>(*window);

  explicit PanelBench(testsupport::TestWorld& w) : world(w) {
    ui::Application::reset();
    registerReaderInterfaceClasses();
    ui::installInterfaceLoader();
    settings->setDelegate(reader);
    window->makeKeyAndVisible();
    window->addSubview(settings->view());
    window->layoutIfNeeded();
  }
  ~PanelBench() { ui::Application::reset(); }

  // The direct subview that is a button showing `title`, or with `tag`.
  ui::Button* button(const std::string& title, int tag = 0) const {
    for (auto& v : settings->view()->subviews()) {
      auto* b = dynamic_cast<ui::Button*>(v.get());
      // A nonzero tag matches by tag alone, ignoring the title; with tag 0 the title decides. Only
      // direct subviews are searched.
      if (b && (tag ? b->tag() == tag : b->currentTitle() == title)) return b;
    }
    return nullptr;
  }
  void tap(const ui::View& view) {
    fingers->tap(view.convertPointToView(view.bounds().center(), nullptr));
    // Half a second lets the button's action and any animation finish before the next step.
    world.advance(0.5);
  }
  // Drags the slider's thumb to its far left.
  void slideToLowest() {
    auto& slider = *settings->slider();
    const Rect r = slider.convertRectToView(slider.bounds(), nullptr);
    // The thumb's x is the value mapped linearly onto the slider's width. For example, value 0.8
    // in the range 0 to 1, on a slider 200 points wide starting at x 50, gives 50 + 160 = 210.
    const double thumb = r.minX() + r.width() * (slider.value() - slider.minimumValue()) /
                                        (slider.maximumValue() - slider.minimumValue());
    // Ending 40 points past the left edge pins the value at its minimum, wherever the thumb
    // started.
    fingers->drag({thumb, r.midY()}, {r.minX() - 40, r.midY()}, 0.3);
    world.advance(0.5);
  }
};

class SettingsTest : public ::testing::Test {
 protected:
  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
};

}  // namespace

// Storing 31 first shows that the amount sent does not depend on the current size: A+ and A- both
// pass 20.
TEST_F(SettingsTest, TheSizeButtonsBothSendTwentyWhateverTheSize) {
  PanelBench bench(world);
  UserProfile::setUserCurrentTextSize(31);
  ASSERT_TRUE(bench.button("A+"));
  ASSERT_TRUE(bench.button("A-"));
  bench.tap(*bench.button("A+"));
  bench.tap(*bench.button("A-"));
  EXPECT_EQ(bench.reader->calls, (std::vector<std::string>{"larger 20.000000", "smaller 20.000000"}));
}

// Tags 11 to 18 are the eight swatches. Each stores tag minus 11, so 11 stores 0 and 18 stores 7,
// and only then tells the delegate.
TEST_F(SettingsTest, EachSwatchStoresItsStyleAndAnyOtherTagTheFirst) {
  PanelBench bench(world);
  for (int tag = 11; tag <= 18; ++tag) {
    ASSERT_TRUE(bench.button("", tag)) << tag;
    bench.tap(*bench.button("", tag));
    EXPECT_EQ(UserDefaults::standard().getInteger("userReadStyle"), tag - 11) << tag;
    EXPECT_EQ(bench.reader->calls.back(), "mode " + std::to_string(tag - 11)) << "told after storing";
  }
  EXPECT_EQ(bench.button("", 18)->currentTitle(), "夜间");
  // Any tag outside 11 to 18 stores style 0, even when 5 was stored before.
  for (int tag : {0, 10, 19, 100, -11}) {
    UserProfile::setUserReadStyleIndex(5);
    ui::Button stray;
    stray.setTag(tag);
    bench.settings->changeReadingStyle(&stray);
    EXPECT_EQ(UserDefaults::standard().getInteger("userReadStyle"), 0) << tag;
  }
}

// 日/夜 only tells the delegate. The style stored beforehand, 3, is what the delegate reads and what
// stays stored.
TEST_F(SettingsTest, DayOrNightStoresNothingAndAsksForTheStyleAgain) {
  PanelBench bench(world);
  UserProfile::setUserReadStyleIndex(3);
  ASSERT_TRUE(bench.button("日/夜"));
  bench.tap(*bench.button("日/夜"));
  EXPECT_EQ(bench.reader->calls, std::vector<std::string>{"mode 3"});
  EXPECT_EQ(UserDefaults::standard().getInteger("userReadStyle"), 3);
}

// Each pass sets the brightness before making a new screen, so loading its view must read 0.3 or
// 0.75 into the slider. Without a view the check compares -1 and fails.
TEST_F(SettingsTest, TheSliderStartsAtTheBrightnessEachShowing) {
  for (double brightness : {0.3, 0.75}) {
    testsupport::TestWorld w;
    PanelBench bench(w);
    ui::Application::shared().setBrightness(brightness);
    auto fresh = std::make_shared<SettingsViewController>();
    EXPECT_DOUBLE_EQ(fresh->view() ? fresh->slider()->value() : -1, brightness);
  }
}

// On systems below 5.0 the brightness stays at 0.8 when the slider is dragged; from 5.0 on it
// follows the slider down to its minimum, here 0.
TEST_F(SettingsTest, TheBrightnessFollowsTheSliderFromSystemFiveOn) {
  const std::pair<const char*, bool> cases[] = {{"4.3", false}, {"5.0", true}, {"7.0", true}, {"10.3", true}};
  for (auto [version, follows] : cases) {
    testsupport::TestWorld w;
    testsupport::ScopedDevice d("phone", version);
    PanelBench bench(w);
    ui::Application::shared().setBrightness(0.8);
    auto fresh = std::make_shared<SettingsViewController>();
    // The screen is made after the device and brightness are set, so its slider starts at 0.8.
    // bench.settings is pointed at it so that slideToLowest drags this slider.
    bench.window->addSubview(fresh->view());
    bench.settings = fresh;
    bench.window->layoutIfNeeded();
    bench.slideToLowest();
    EXPECT_EQ(fresh->slider()->value(), fresh->slider()->minimumValue()) << version;
    EXPECT_EQ(ui::Application::shared().brightness(), follows ? 0.0 : 0.8) << version;
  }
}

// The eleven direct buttons get a 5-point corner radius, a 1-point border in colour 180/170/150
// and clipping. Other direct subviews get neither radius nor border.
TEST_F(SettingsTest, OnlyButtonsLyingDirectlyInThePanelGetTheRoundedBorder) {
  PanelBench bench(world);
  int buttons = 0;
  for (auto& v : bench.settings->view()->subviews()) {
    const bool isButton = dynamic_cast<ui::Button*>(v.get()) != nullptr;
    buttons += isButton;
    EXPECT_EQ(v->layer().cornerRadius(), isButton ? 5 : 0);
    EXPECT_EQ(v->layer().borderWidth(), isButton ? 1 : 0);
    if (!isButton) continue;
    EXPECT_TRUE(v->clipsToBounds());
    EXPECT_EQ(v->layer().borderColor(), graphics::Color::rgb(180 / 255.0, 170 / 255.0, 150 / 255.0));
  }
  EXPECT_EQ(buttons, 11) << "A-, A+, day/night and eight swatches";

  // A file with a button nested in a group: the nested one keeps its plain look.
  auto custom = std::make_shared<SettingsViewController>();
  // The interface has a label, a direct button and a button inside a group view. After viewDidLoad
  // only the direct button, subs[1], has a border.
  auto loaded = ui::loadInterfaceText(R"({"view": {"class": "View", "frame": [0, 0, 200, 100], "subviews": [
      {"class": "Label", "frame": [0, 0, 50, 20], "properties": {"text": "标签"}},
      {"class": "Button", "frame": [0, 30, 50, 20], "properties": {"title": "直接"}},
      {"class": "View", "frame": [60, 0, 100, 100], "subviews": [
        {"class": "Button", "frame": [0, 0, 50, 20], "properties": {"title": "嵌套"}}]}]}})",
                                      "Nested", *custom);
  ASSERT_EQ(loaded.error, "");
  custom->setView(loaded.view);
  custom->viewDidLoad();
  const auto& subs = loaded.view->subviews();
  EXPECT_EQ(subs[0]->layer().borderWidth(), 0);
  EXPECT_EQ(subs[1]->layer().borderWidth(), 1);
  EXPECT_EQ(subs[2]->subviews()[0]->layer().borderWidth(), 0);
  EXPECT_EQ(subs[2]->subviews()[0]->layer().cornerRadius(), 0);
}

// With the delegate freed, the taps still run: swatch 18 stores 7 although nobody is told.
TEST_F(SettingsTest, ADelegateThatHasGoneIsNotCalled) {
  PanelBench bench(world);
  bench.reader.reset();
  bench.tap(*bench.button("A+"));
  bench.tap(*bench.button("", 18));
  bench.tap(*bench.button("日/夜"));
  EXPECT_EQ(UserDefaults::standard().getInteger("userReadStyle"), 7);
}
