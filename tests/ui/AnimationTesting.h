#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/ui/AnimationEngine.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace uitest {

inline void expectNear(graphics::Point actual, graphics::Point expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

// A window on the manual clock, with what animation tests keep asking.
class AnimationFixture : public ::testing::Test {
 protected:
  AnimationFixture() { window->setBackgroundColor(graphics::Color::white()); }

  std::shared_ptr<ui::View> addView(const graphics::Rect& frame, graphics::Color color) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(color);
    window->addSubview(view);
    return view;
  }

  // The values shown at this moment of the clock (not at the last timer beat).
  ui::LayerState presented(const ui::View& view) {
    ui::AnimationEngine::shared().update();
    return view.presentationState();
  }

  bool timerScheduled() const { return foundation::RunLoop::main().nextFireDate().has_value(); }

  // Records each completion's `finished`.
  std::function<void(bool)> recordInto(std::vector<bool>& results) {
    return [&results](bool finished) { results.push_back(finished); };
  }

  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect{0, 0, 320, 480});
};

}  // namespace uitest
