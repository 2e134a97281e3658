#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace uitest {

using CallLog = std::vector<std::string>;

// A screen that writes its life-cycle calls into a shared log.
class LoggingScreen : public ui::ViewController {
 public:
  LoggingScreen(std::string name, CallLog& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
  void viewDidLoad() override { log_.push_back(name_ + " didLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
  CallLog& log_;
};

// A visible phone window on the manual clock, with a fresh application and
// the platform's bar looks, for screens under test.
class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() {
    ui::Application::reset();
    ui::BarAppearance::reset();
  }
  ~ScreenFixture() override { ui::BarAppearance::reset(); }

  void show(std::shared_ptr<ui::ViewController> root) {
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
  }
  std::shared_ptr<LoggingScreen> screen(const std::string& name) { return std::make_shared<LoggingScreen>(name, log); }
  void tap(graphics::Point point) {
    window->handleTouchSamples({{1, ui::TouchPhase::began, point}});
    window->handleTouchSamples({{1, ui::TouchPhase::ended, point}});
  }
  // Long enough for any push, pop, bar or modal motion to end.
  void settleMotion() { world.advance(1.0); }

  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(graphics::Rect{0, 0, 320, 480});
  CallLog log;
};

}  // namespace uitest
