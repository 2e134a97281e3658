#pragma once
#include <filesystem>
#include <map>
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class ViewController;
class GestureDispatch;

// The root of a view tree on screen. Its frame is in screen points; its
// contents are drawn by the display pass and put together by render(). A
// window starts hidden; the host shows the windows made key and visible.
class Window : public View {
 public:
  explicit Window(const graphics::Rect& frame);
  ~Window() override;

  // The view filling the window, under anything else added to it. Setting
  // one takes the previous one out and gives the new one the window's bounds.
  const std::shared_ptr<View>& rootView() const { return rootView_; }
  void setRootView(std::shared_ptr<View> view);

  // The screen filling the window: its view becomes the root view. On a
  // visible window the screen appears at once; otherwise when the window is
  // made visible.
  const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);

  void makeKeyAndVisible();
  bool isKeyWindow() const { return keyWindow_; }

  // Pixels per point of the drawn surfaces and of render(); 2 by default, as
  // the window host shows it. A change redraws every view at the new scale.
  double scale() const { return scale_; }
  void setScale(double scale);

  // The display pass: lays out what is marked, then redraws every marked view
  // in the tree, visible or not. Views that show within the window's bounds
  // (as the model or an animation places them) draw into surfaces of their
  // own; the others keep none. Drawing that marks views again is followed up
  // in the same call, a few rounds at most. The window's own hidden flag
  // counts for nothing here: render() shows a hidden window's contents.
  void displayIfNeeded();
  // How many display passes a view that no longer shows keeps its surface
  // (about half a second of frames).
  static constexpr std::uint64_t kPassesKeptUnseen = 30;

  // What a frame needs before the window is composited: the animations'
  // values of this moment, then the display pass.
  void prepareFrame();

  // Runs the display pass and composites the window's contents (whether or
  // not the window is visible) into a new bitmap of its bounds' size.
  graphics::Bitmap render();
  graphics::Bitmap render(double scale);
  // render() written as a PNG; false (with a log line) on failure.
  bool savePNG(const std::filesystem::path& path);

  // --- Touches ---

  // What the host reports: the fingers that changed at this moment, in window
  // points. Builds the touches (hit test at touch-down, tap counts) and sends
  // one event through sendEvent().
  void handleTouchSamples(const std::vector<TouchSample>& samples);
  // Dispatches an event: subclasses override it to watch every event and
  // call the base version to deliver it.
  virtual void sendEvent(const Event& event);
  // The touches currently on the screen.
  std::size_t activeTouchCount() const { return touches_.size(); }
  // Where the gesture recognizers of this window's views get their touches.
  GestureDispatch& gestureDispatch();

  // A touch that strays further than this from where it began is no tap.
  static constexpr double kTapSlop = 10;
  // Taps this close in time (seconds) and place (points) count up.
  static constexpr double kMultiTapInterval = 0.35;
  static constexpr double kMultiTapDistance = 30;

  Window* asWindow() override { return this; }
  const Window* asWindow() const override { return this; }

 private:
  friend class GestureDispatch;

  // Where a view lies on the window, as far as the display pass needs to know.
  struct Placement;
  void displayTree(View& view, const Placement& placement);

  void deliver(const Event& event);
  std::shared_ptr<Touch> beginTouch(const TouchSample& sample, double now);

  std::map<int, std::shared_ptr<Touch>> touches_;
  std::unique_ptr<GestureDispatch> gestureDispatch_;
  struct LastTap {
    double time = -1e9;
    graphics::Point location;
    int count = 0;
  } lastTap_;

  std::shared_ptr<View> rootView_;
  std::shared_ptr<ViewController> rootViewController_;
  bool keyWindow_ = false;
  double scale_ = 2;
  std::uint64_t displayPass_ = 0;
};

}  // namespace ui
