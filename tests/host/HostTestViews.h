#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/TextInputTarget.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace hosttest {

// A view that shows a text and keeps the touches it gets.
class TextView : public ui::View {
 public:
  TextView(const graphics::Rect& frame, std::string text) : View(frame), text(std::move(text)) {}
  std::string debugText() const override { return text; }

  void touchesBegan(const ui::TouchSet& touches, const ui::Event&) override { record("began", touches); }
  void touchesMoved(const ui::TouchSet& touches, const ui::Event&) override { record("moved", touches); }
  void touchesEnded(const ui::TouchSet& touches, const ui::Event&) override { record("ended", touches); }

  std::string text;
  std::vector<std::string> phases;
  std::vector<graphics::Point> locations;

 private:
  void record(const char* phase, const ui::TouchSet& touches) {
    phases.push_back(phase);
    for (const auto& touch : touches) locations.push_back(touch->locationInView(nullptr));
  }
};

// A field that takes typed text while it has the focus.
class Field : public TextView, public ui::TextInputTarget {
 public:
  using TextView::TextView;
  void insertText(std::string_view typed) override { text += typed; }
  // One character: its UTF-8 continuation bytes, then its lead byte.
  void deleteBackward() override {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
  }
};

// Builds a window at launch and records the life-cycle calls.
class Delegate : public ui::ApplicationDelegate {
 public:
  std::function<void(ui::Window&)> build;
  std::shared_ptr<ui::Window> window;
  std::vector<std::string> log;

  bool didFinishLaunching(ui::Application&) override {
    log.push_back("launched");
    window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
    if (build) build(*window);
    window->makeKeyAndVisible();
    return true;
  }
  void didEnterBackground(ui::Application&) override { log.push_back("background"); }
  void willEnterForeground(ui::Application&) override { log.push_back("foreground"); }
  void willTerminate(ui::Application&) override { log.push_back("terminate"); }
};

}  // namespace hosttest
