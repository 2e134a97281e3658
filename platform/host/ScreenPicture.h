#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"
#include "platform/ui/DamageTracker.h"

namespace ui {
class Application;
class Window;
}

namespace host {

// What the device's screen shows, as both hosts draw it: black, every visible
// window of the application at its place (in the order they were first shown),
// the status bar over them at the opacity it presents, and the whole picture
// dimmed by the screen's brightness (at brightness 0 a fifth of the light is
// left, as a backlight at its lowest leaves). `clockText` is the status bar's time.
graphics::Bitmap renderScreen(ui::Application& application, graphics::Size screen, double scale,
                              const std::string& clockText);

// What the window host shows frame after frame: the same picture as
// renderScreen, drawn into one frame buffer kept from frame to frame, each
// window composited straight into it. Only what changed since the last
// frame is composited again: the damage of each window's views (see
// ui::DamageTracker), the status bar when its time or opacity changed. A
// first frame, a new size or scale, a brightness, or a change in which
// windows show or where, damages the whole screen.
class ScreenCompositor {
 public:
  // The frame, valid until the next call.
  const graphics::Bitmap& render(ui::Application& application, graphics::Size screen, double scale,
                                 const std::string& clockText);
  // What the last render changed, in pixels of the frame: rectangles on
  // whole pixels within it. Empty when the frame is as it was.
  const graphics::Region& damage() const { return damage_; }
  // The next render composites the whole screen.
  void invalidate() { frame_.reset(); }

 private:
  struct ShownWindow {
    std::uint64_t window = 0;  // serial number
    graphics::Rect frame;
    ui::DamageTracker tracker;
  };
  std::vector<graphics::Rect> indivisibleAreas(double scale) const;
  // In screen points; sets `whole` when everything changed.
  graphics::Region damageSince(ui::Application& application, const std::vector<std::shared_ptr<ui::Window>>& windows,
                               graphics::Size screen, double scale, const std::string& clockText, bool& whole);

  std::optional<graphics::Bitmap> frame_;
  graphics::Region damage_;
  std::vector<ShownWindow> windows_;
  std::string clockText_;
  double statusBarAlpha_ = -1;
  double brightness_ = -1;
};

// The local time as the status bar shows it, "HH:mm".
std::string currentClockText();

}  // namespace host
