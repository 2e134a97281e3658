#pragma once
#include <memory>

#include "platform/ui/Window.h"

namespace uitest {

// A visible window whose root view takes the views under test, and one
// finger driven through the window as a host would.
struct TouchScene {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 480));

  TouchScene() {
    window->setRootView(root);
    window->makeKeyAndVisible();
  }

  void press(graphics::Point p) { window->handleTouchSamples({{1, ui::TouchPhase::began, p}}); }
  void move(graphics::Point p) { window->handleTouchSamples({{1, ui::TouchPhase::moved, p}}); }
  void release(graphics::Point p) { window->handleTouchSamples({{1, ui::TouchPhase::ended, p}}); }
  void cancel(graphics::Point p) { window->handleTouchSamples({{1, ui::TouchPhase::cancelled, p}}); }
  void tap(graphics::Point p) {
    press(p);
    release(p);
  }
};

}  // namespace uitest
