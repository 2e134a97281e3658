#pragma once
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/host/ScreenPicture.h"

namespace host {

// Runs the application in a desktop window (SDL2) on the system clock: the
// device's screen at two pixels a point (one, when the desktop is too small),
// the mouse as one finger, the keyboard and input method into the focused
// text field, F5 to the background and back, closing the window to quit.
// It redraws only when something changed or an animation runs.
class WindowHost {
 public:
  WindowHost();
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window, launches the application and runs until the window is
  // closed. 0 on a normal end, 1 when no window could be opened (the error is
  // on stderr).
  int run();

 private:
  struct Sdl;
  bool open();
  void waitForEvents(double maxWait);
  void handleEvent(const void* event);
  void handleMouse(int phase, int x, int y);
  void handleKey(int keycode);
  void updateTextInput();
  void present();
  bool isAnimating() const;
  graphics::Point toPoints(int x, int y) const;

  std::unique_ptr<Sdl> sdl_;
  graphics::Size screen_;
  double scale_ = 2;  // pixels a point in the window
  bool running_ = false;
  bool dirty_ = true;
  bool mouseDown_ = false;
  int touchId_ = 0;
  std::string shownClock_;
  ScreenCompositor frames_;  // one frame buffer, kept
};

// Whether a desktop is there to open a window on.
bool hasDisplay();

}  // namespace host
