/*
 * Owns the process's single Application: its life-cycle state machine, its weak list of windows,
 * its device settings and its opening of web addresses. The host calls finishLaunching,
 * enterBackground, enterForeground and terminate. Each one checks the current state, sets the new
 * one, then makes the delegate calls, and the background and terminate paths flush user defaults.
 * openURL lets through only http and https addresses, then hands them to a test opener or starts
 * xdg-open directly.
 */
#include "platform/ui/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

extern char** environ;

namespace ui {
namespace {

// Never destroyed at exit: the application's windows and screens would then
// be torn down while other static objects they use are already gone.
std::unique_ptr<Application>& instance() {
  static auto* app = new std::unique_ptr<Application>(std::make_unique<Application>());
  return *app;
}

bool isWebAddress(const std::string& url) {
  const auto lower = [&](size_t n) {
    std::string s = url.substr(0, n);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  // The length 5 is given so the string keeps its leading NUL.
  if (url.find_first_of(std::string("\0\r\n\t ", 5)) != std::string::npos) return false;
  return (url.size() > 7 && lower(7) == "http://") || (url.size() > 8 && lower(8) == "https://");
}

// Starts the desktop's opener without a shell, so the address is one argument
// whatever it holds.
void openOnDesktop(const std::string& url) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    foundation::logInfo("no desktop to open " + url + " in");
    return;
  }
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH and passes on this process's environment. Only a failure to start
  // is logged.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    foundation::logWarning("could not start xdg-open for " + url);
  }
}

}  // namespace

Application& Application::shared() { return *instance(); }

// Replaces the object; state, windows and delegate all start over.
void Application::reset() { instance() = std::make_unique<Application>(); }

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> live;
  for (const auto& w : windows_) {
    if (auto window = w.lock()) live.push_back(std::move(window));
  }
  return live;
}

void Application::windowBecameKey(const std::shared_ptr<Window>& window) {
  // Dead windows are pruned first, so the known-check and the list stay short. A known window
  // keeps its place, and the first entry stays the main window.
  std::erase_if(windows_, [](const auto& w) { return w.expired(); });
  const bool known = std::any_of(windows_.begin(), windows_.end(), [&](const auto& w) { return w.lock() == window; });
  if (!known) windows_.push_back(window);
  keyWindow_ = window;
}

void Application::finishLaunching() {
  if (state_ != State::notLaunched) return;
  state_ = State::active;
  if (delegate_) {
    delegate_->didFinishLaunching(*this);
    delegate_->didBecomeActive(*this);
  }
}

void Application::enterBackground() {
  if (state_ != State::active) return;
  state_ = State::background;
  if (delegate_) {
    delegate_->willResignActive(*this);
    delegate_->didEnterBackground(*this);
  }
  // The process may be killed at any moment from here on.
  foundation::UserDefaults::standard().flush();
}

void Application::enterForeground() {
  if (state_ != State::background) return;
  state_ = State::active;
  if (delegate_) {
    delegate_->willEnterForeground(*this);
    delegate_->didBecomeActive(*this);
  }
}

void Application::terminate() {
  if (state_ == State::terminated || state_ == State::notLaunched) return;
  // From background there is no willResignActive, because entering the background already sent it.
  if (state_ == State::active && delegate_) delegate_->willResignActive(*this);
  state_ = State::terminated;
  if (delegate_) delegate_->willTerminate(*this);
  // Flushes after willTerminate, so defaults written by the delegate are kept.
  foundation::UserDefaults::standard().flush();
}

// Example: 1.4 becomes 1 and -0.2 becomes 0.
void Application::setBrightness(double brightness) { brightness_ = std::clamp(brightness, 0.0, 1.0); }

bool Application::openURL(const std::string& url) {
  if (!isWebAddress(url)) {
    foundation::logWarning("refused to open an address that is not http or https");
    return false;
  }
  // Returns true once the address is accepted, whatever the opener then does.
  if (urlOpener_) urlOpener_(url);
  else openOnDesktop(url);
  return true;
}

}  // namespace ui
