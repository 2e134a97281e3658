/*
 * Tests a slider's range clamping, when it is marked for drawing, and how touches move its value.
 * SliderScene places a 300-wide slider at window x 10 with range 1..11. It logs every control
 * event by name and every value reported with valueChanged. thumbCenter and xFor convert between
 * values and window x, so drags can aim at exact values. The range tests call the setters
 * directly, while the touch tests press, move and release through the scene and compare the event
 * log and the values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/Slider.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/TouchDriver.h"

using namespace ui;
using graphics::Point;
using graphics::Rect;

namespace {

struct SliderScene : uitest::TouchScene {
  // Spans x 10..310 in the window, centred at y 120.
  std::shared_ptr<Slider> slider = std::make_shared<Slider>(Rect(10, 100, 300, 40));
  // log has one entry per control event in order, while values grows only on valueChanged, so the
  // two lengths differ.
  std::vector<std::string> log;
  std::vector<double> values;
  SliderScene() {
    root->addSubview(slider);
    slider->setMinimumValue(1);
    slider->setMaximumValue(11);
    slider->addTarget({}, "down", [this](Control&) { log.push_back("down"); }, ControlEvent::touchDown);
    slider->addTarget({}, "changed", [this](Control& s) {
      log.push_back("changed");
      // The static_cast holds because this target is registered on the slider only.
      values.push_back(static_cast<Slider&>(s).value());
    }, ControlEvent::valueChanged);
    slider->addTarget({}, "upInside", [this](Control&) { log.push_back("upInside"); }, ControlEvent::touchUpInside);
    slider->addTarget({}, "upOutside", [this](Control&) { log.push_back("upOutside"); }, ControlEvent::touchUpOutside);
  }
  // The thumb's centre in window coordinates.
  Point thumbCenter() const {
    const Rect thumb = slider->thumbRect();
    return slider->convertPointToView(thumb.center(), nullptr);
  }
  // The window x where the thumb's centre sits for a value.
  double xFor(double value) const {
    // The thumb's centre travels over the width less one thumb width, starting half a thumb in
    // from x 10. With a 20-wide thumb, value 6 in 1..11 gives share 0.5 and x = 10 + 10 + 0.5 *
    // 280 = 160.
    const double width = slider->thumbRect().width();
    const double share = (value - slider->minimumValue()) / (slider->maximumValue() - slider->minimumValue());
    return 10 + width / 2 + share * (300 - width);
  }
};

}  // namespace

// Each setter clamps at once against the current range, so a value clamped earlier does not come
// back when the range later widens.
TEST(Slider, ValuesAreClampedWhenSetSoTheOrderOfSettingCounts) {
  testsupport::TestWorld world;
  Slider slider(Rect(0, 0, 200, 30));
  EXPECT_EQ(slider.minimumValue(), 0);
  EXPECT_EQ(slider.maximumValue(), 1);

  // A page view's report before the maximum is known: value 9 over a maximum of 1.
  slider.setMinimumValue(1);
  // The maximum is still the default 1, so 9 is clamped down to 1.
  slider.setValue(9);
  EXPECT_EQ(slider.value(), 1);
  slider.setMaximumValue(10);
  EXPECT_EQ(slider.value(), 1);  // raising the maximum does not bring 9 back
  slider.setValue(9);
  EXPECT_EQ(slider.value(), 9);

  struct Step {
    const char* what;
    double argument;
    double value, minimum, maximum;
  };
  // Each row is a setter with its argument, followed by the value, minimum and maximum expected
  // after it. "min 7" above the maximum 5 raises the maximum and the value to 7 as well. "max 2"
  // then pulls the minimum and the value down to 2. "value 12.5" clamps to the maximum 12.
  const Step steps[] = {
      {"max", 5, 5, 1, 5},     {"value", -3, 1, 1, 5},  {"value", 4.5, 4.5, 1, 5}, {"min", 7, 7, 7, 7},
      {"max", 2, 2, 2, 2},     {"max", 12, 2, 2, 12},   {"value", 12.5, 12, 2, 12},
  };
  for (const Step& step : steps) {
    const std::string what = step.what;
    if (what == "max") slider.setMaximumValue(step.argument);
    else if (what == "min") slider.setMinimumValue(step.argument);
    else slider.setValue(step.argument);
    EXPECT_EQ(slider.value(), step.value) << what << " " << step.argument;
    EXPECT_EQ(slider.minimumValue(), step.minimum) << what << " " << step.argument;
    EXPECT_EQ(slider.maximumValue(), step.maximum) << what << " " << step.argument;
  }
  // NaN and infinite arguments leave the value and range as they were: 12 within 2..12.
  slider.setValue(std::nan(""));
  slider.setMaximumValue(INFINITY);
  slider.setMinimumValue(-INFINITY);
  EXPECT_EQ(slider.value(), 12);
  EXPECT_EQ(slider.minimumValue(), 2);
  EXPECT_EQ(slider.maximumValue(), 12);
}

// A page reports its place at every draw; the slider is drawn again only
// when the range or the value it shows changed.
TEST(Slider, IsMarkedForDrawingOnlyWhenWhatItShowsChanges) {
  testsupport::TestWorld world;
  SliderScene scene;  // 1..11
  scene.slider->setValue(4);
  struct Step {
    const char* what;
    double argument;
    bool redraws;
  };
  // Repeating the current value or bound marks nothing. "max 3" clamps the value 5 down to 3 and
  // marks. "value 7" clamps to the 3 already shown, so nothing changes. "min 3" marks because the
  // range shrinks to 3..3 even though the value stays 3.
  const Step steps[] = {
      {"value", 4, false}, {"max", 11, false}, {"min", 1, false}, {"value", 5, true},
      {"max", 12, true},   {"min", 2, true},   {"max", 3, true},   {"value", 7, false},  // 7 is clamped to 3, as before
      {"min", 3, true},    {"max", 3, false},
  };
  for (const Step& step : steps) {
    // Drawing first clears any pending mark, so each step's mark comes from that step alone.
    scene.window->displayIfNeeded();
    ASSERT_FALSE(scene.slider->needsDisplay());
    const std::string what = step.what;
    if (what == "max") scene.slider->setMaximumValue(step.argument);
    else if (what == "min") scene.slider->setMinimumValue(step.argument);
    else scene.slider->setValue(step.argument);
    EXPECT_EQ(scene.slider->needsDisplay(), step.redraws) << what << " " << step.argument;
  }
}

// A drag works on x only. The y moves from 120 to 126 stay near the slider and do not matter, and
// a move with no change in x reports nothing. The log therefore holds two changes, 3.5 then 6,
// between down and upInside.
TEST(Slider, DraggingTheThumbMapsXToTheValueAndReportsEachChange) {
  testsupport::TestWorld world;
  SliderScene scene;
  const Point start = scene.thumbCenter();
  EXPECT_NEAR(start.x, scene.xFor(1), 0.5);
  scene.press(start);
  EXPECT_TRUE(scene.slider->isHighlighted());
  scene.move({scene.xFor(3.5), 120});
  EXPECT_NEAR(scene.slider->value(), 3.5, 1e-9);
  scene.move({scene.xFor(6), 125});
  EXPECT_NEAR(scene.slider->value(), 6, 1e-9);
  scene.move({scene.xFor(6), 126});  // no change in x: no report
  scene.release({scene.xFor(6), 126});
  EXPECT_NEAR(scene.slider->value(), 6, 1e-9);
  EXPECT_EQ(scene.log, (std::vector<std::string>{"down", "changed", "changed", "upInside"}));
  ASSERT_EQ(scene.values.size(), 2u);
  EXPECT_NEAR(scene.values[0], 3.5, 1e-9);
  EXPECT_FALSE(scene.slider->isHighlighted());

  // Past either end the value stays at the bound.
  scene.press(scene.thumbCenter());
  // x 400 is past the slider's right end at 310, and x -50 is before its left end at 10, so the
  // value holds at 11 and then 1.
  scene.move({400, 120});
  EXPECT_EQ(scene.slider->value(), 11);
  scene.move({-50, 120});
  EXPECT_EQ(scene.slider->value(), 1);
  scene.release({-50, 120});
}

// The grab is 5 points right of the thumb's centre. Returning to that point restores 6, so the
// thumb keeps its offset from the finger instead of jumping its centre to the finger's x.
TEST(Slider, TheThumbKeepsWhereItWasGrabbed) {
  testsupport::TestWorld world;
  SliderScene scene;
  scene.slider->setValue(6);
  const Point grab = scene.thumbCenter() + Point{5, 0};
  scene.press(grab);
  scene.move(grab + Point{1, 0});
  scene.move(grab);  // back where it was grabbed: the value it had
  EXPECT_NEAR(scene.slider->value(), 6, 1e-9);
  scene.release(grab);
}

TEST(Slider, ADragEndingFarAwayIsATouchUpOutsideAndTheValueStillFollowed) {
  testsupport::TestWorld world;
  SliderScene scene;
  scene.press(scene.thumbCenter());
  // y 300 is 160 below the slider's bottom edge at 140. The release there counts as outside, yet
  // the value still followed the x.
  scene.move({scene.xFor(8), 300});  // far below the slider
  scene.release({scene.xFor(8), 300});
  EXPECT_NEAR(scene.slider->value(), 8, 1e-9);
  EXPECT_EQ(scene.log, (std::vector<std::string>{"down", "changed", "upOutside"}));
}

// With the value at 1 the thumb sits at the left end, so a press at x 250 misses it. There is no
// drag and no change, only down and upInside.
TEST(Slider, ATouchOnTheTrackAwayFromTheThumbMovesNothing) {
  testsupport::TestWorld world;
  SliderScene scene;
  scene.press({250, 120});
  scene.move({260, 120});
  scene.release({260, 120});
  EXPECT_EQ(scene.slider->value(), 1);
  EXPECT_EQ(scene.log, (std::vector<std::string>{"down", "upInside"}));
}

// Moves while not continuous report nothing. The one valueChanged comes at release with the final
// value 5, before upInside.
TEST(Slider, NotContinuousReportsOnceWhenReleased) {
  testsupport::TestWorld world;
  SliderScene scene;
  scene.slider->setContinuous(false);
  scene.press(scene.thumbCenter());
  scene.move({scene.xFor(4), 120});
  scene.move({scene.xFor(5), 120});
  scene.release({scene.xFor(5), 120});
  EXPECT_EQ(scene.log, (std::vector<std::string>{"down", "changed", "upInside"}));
  ASSERT_EQ(scene.values.size(), 1u);
  EXPECT_NEAR(scene.values[0], 5, 1e-9);
}

// The thumb rect takes the thumb image's size, and the track height comes from the track image.
// The track stays centred at 20 within the 40-high slider.
TEST(Slider, ImagesSetTheThumbAndTrackGeometry) {
  testsupport::TestWorld world;
  SliderScene scene;
  const auto thumb = graphics::Image::named("slider_new.png");
  const auto left = graphics::Image::named("slider_left.png").stretchable(10, 0);
  ASSERT_FALSE(thumb.isEmpty());
  ASSERT_FALSE(left.isEmpty());
  scene.slider->setMinimumTrackImage(left);
  scene.slider->setMaximumTrackImage(graphics::Image::named("slider_right.png").stretchable(10, 0));
  scene.slider->setThumbImage(thumb);
  scene.slider->setThumbImage(thumb, ControlStates::highlighted);
  EXPECT_EQ(scene.slider->thumbRect().size, thumb.size());
  EXPECT_EQ(scene.slider->trackRect().height(), left.size().height);
  EXPECT_NEAR(scene.slider->trackRect().midY(), 20, 0.5);

  scene.press(scene.thumbCenter());
  scene.move({scene.xFor(11), 120});
  EXPECT_NEAR(scene.slider->value(), 11, 1e-9);
  // At the maximum the thumb's centre sits half a thumb width in from the slider's right edge at
  // 310.
  EXPECT_NEAR(scene.thumbCenter().x, 310 - thumb.size().width / 2, 0.5);
  scene.release({scene.xFor(11), 120});
}
