#pragma once
#include <optional>
#include <string>

#include "platform/graphics/Bitmap.h"

namespace ui {
class Application;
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
// window composited straight into it.
class ScreenCompositor {
 public:
  // The frame, valid until the next call.
  const graphics::Bitmap& render(ui::Application& application, graphics::Size screen, double scale,
                                 const std::string& clockText);

 private:
  std::optional<graphics::Bitmap> frame_;
};

// The local time as the status bar shows it, "HH:mm".
std::string currentClockText();

}  // namespace host
