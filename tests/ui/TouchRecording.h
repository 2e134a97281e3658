#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

namespace uitest {

// A view that handles its touches and logs each call as "<name> <phase>",
// keeping the tap count of the last touch it saw.
class TouchLogView : public ui::View {
 public:
  TouchLogView(std::string name, const graphics::Rect& frame, std::vector<std::string>& log)
      : View(frame), name_(std::move(name)), log_(log) {}

  void touchesBegan(const ui::TouchSet& t, const ui::Event&) override { record("began", t); }
  void touchesMoved(const ui::TouchSet& t, const ui::Event&) override { record("moved", t); }
  void touchesEnded(const ui::TouchSet& t, const ui::Event&) override { record("ended", t); }
  void touchesCancelled(const ui::TouchSet& t, const ui::Event&) override { record("cancelled", t); }

  int lastTapCount = -1;

 private:
  void record(const char* what, const ui::TouchSet& t) {
    // Moves are many; one line for a run of them keeps logs readable.
    std::string line = name_ + " " + what;
    if (log_.empty() || log_.back() != line || std::string(what) != "moved") log_.push_back(line);
    lastTapCount = t.front()->tapCount();
  }
  std::string name_;
  std::vector<std::string>& log_;
};

// A window that hands every event it dispatches to a test.
class SpyWindow : public ui::Window {
 public:
  using Window::Window;
  void sendEvent(const ui::Event& event) override {
    Window::sendEvent(event);
    if (onEvent) onEvent(event);
  }
  std::function<void(const ui::Event&)> onEvent;
};

}  // namespace uitest
