#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StatusBar.h"

namespace ui {

class Application;
class Window;

// Told of the application's life: launch, leaving and re-entering the
// foreground, termination.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunching(Application&) { return true; }
  virtual void willResignActive(Application&) {}
  virtual void didEnterBackground(Application&) {}
  virtual void willEnterForeground(Application&) {}
  virtual void didBecomeActive(Application&) {}
  virtual void willTerminate(Application&) {}
};

// The one application object: its windows, its delegate, and the settings of
// the device it runs on (status bar, idle timer, screen brightness).
class Application {
 public:
  static Application& shared();
  // A fresh application for the next test or launch.
  static void reset();

  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

  // The live windows in the order they were first shown; the first one is the
  // main window. Held weakly: whoever made a window keeps it.
  std::vector<std::shared_ptr<Window>> windows() const;
  Window* keyWindow() const { return keyWindow_.lock().get(); }
  // Windows join when made key and visible.
  void windowBecameKey(const std::shared_ptr<Window>& window);

  // The host drives the life cycle; each makes the delegate calls in order
  // and is ignored when the application is already in that state.
  enum class State { notLaunched, active, background, terminated };
  State state() const { return state_; }
  void finishLaunching();
  void enterBackground();
  void enterForeground();
  void terminate();

  StatusBar& statusBar() { return statusBar_; }
  bool isStatusBarHidden() const { return statusBar_.isHidden(); }
  void setStatusBarHidden(bool hidden, bool fade = false) { statusBar_.setHidden(hidden, fade); }

  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

  // The screen's brightness, 0..1; the window host dims its picture by it.
  double brightness() const { return brightness_; }
  void setBrightness(double brightness);

  // Hands an http or https address to the desktop's browser (or logs it where
  // there is no desktop). Other schemes are refused. Tests replace the opener.
  bool openURL(const std::string& url);
  using URLOpener = std::function<void(const std::string&)>;
  void setURLOpener(URLOpener opener) { urlOpener_ = std::move(opener); }

 private:
  std::shared_ptr<ApplicationDelegate> delegate_;
  std::vector<std::weak_ptr<Window>> windows_;
  std::weak_ptr<Window> keyWindow_;
  State state_ = State::notLaunched;
  StatusBar statusBar_;
  bool idleTimerDisabled_ = false;
  double brightness_ = 1;
  URLOpener urlOpener_;
};

}  // namespace ui
