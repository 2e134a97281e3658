#pragma once
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/Script.h"

namespace foundation {
class ManualClock;
}
namespace ui {
class Window;
}

namespace host {

// Runs the application without a screen, driven by a script (see Script.h),
// on a manual clock: time moves only by the script's taps, drags and waits,
// so a run is the same every time. The application is launched first and
// terminated after the last line.
class HeadlessHost {
 public:
  HeadlessHost();
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Work that finishes on threads of its own (a fetch), which waits give real
  // time to, up to the time they wait; unset, waits take no real time.
  std::function<bool()> hasWorkInFlight;
  // Where screenshots with relative names go; empty: the current folder.
  std::filesystem::path screenshotFolder;
  std::ostream* out = &std::cout;  // dump lines
  std::ostream* err = &std::cerr;  // what went wrong

  // Runs a script file; 0 when every line ran and every expectation held,
  // else 1 with a message naming the line.
  int runFile(const std::filesystem::path& script);
  // The same for a script's text; `name` names it in messages.
  int runText(const std::string& text, const std::string& name);

  // The screen's picture as the window host would show it, at the device's scale.
  bool writeScreenshot(const std::filesystem::path& file);

 private:
  // Runs one line; an error message when it fails.
  std::optional<std::string> perform(const Command& command);
  std::optional<std::string> tap(graphics::Point at);
  std::optional<std::string> tapText(const std::string& text);
  std::optional<std::string> drag(graphics::Point from, graphics::Point to, double seconds);
  std::optional<std::string> type(const std::string& text);
  std::optional<std::string> key(const std::string& name);
  std::optional<std::string> expect(const std::string& text);
  void dump();
  void toggleBackground();

  // Moves the clock frame by frame, letting background work finish at each.
  void advance(double seconds);
  // Lets background work finish and runs what it posted, until all is quiet.
  void settle();
  void displayFrame();
  std::shared_ptr<ui::Window> touchWindow() const;

  std::shared_ptr<foundation::ManualClock> clock_;
};

// Whether `key NAME` knows the name: "F5" (to the background and back),
// "backspace", "return".
bool isKnownKeyName(const std::string& name);

}  // namespace host
