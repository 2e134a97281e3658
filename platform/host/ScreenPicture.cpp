#include "platform/host/ScreenPicture.h"

#include <cairo.h>

#include <algorithm>
#include <ctime>

#include "platform/graphics/Context.h"
#include "platform/host/StatusBarPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

// The window's contents composited in place at its frame, its animations
// shown as of this moment.
void drawWindow(graphics::Context& context, ui::Window& window) {
  window.prepareFrame();
  const graphics::Rect frame = window.frame();
  context.save();
  context.translate(frame.x(), frame.y());
  context.clipToRect({0, 0, frame.width(), frame.height()});
  ui::compositor::drawContents(context, window);
  context.restore();
}

// A screen at its lowest brightness still shows its picture, as a backlight
// at its lowest does: the light runs from this share up to all of it.
constexpr double kLowestLight = 0.2;

// Multiplying every colour by the light left is painting black over it.
void dim(graphics::Context& context, graphics::Size screen, double brightness) {
  if (brightness >= 1) return;
  const double light = kLowestLight + (1 - kLowestLight) * std::clamp(brightness, 0.0, 1.0);
  context.fillRect({0, 0, screen.width, screen.height}, graphics::Fill(graphics::Color::grey(0, 1 - light)));
}

void drawScreen(graphics::Bitmap& bitmap, ui::Application& application, graphics::Size screen,
                const std::string& clockText) {
  graphics::Context context(bitmap);
  // Black where no window shows; nothing to clear under a window that covers
  // the screen with opaque paint.
  const auto windows = application.windows();
  const auto first = std::find_if(windows.begin(), windows.end(), [](const auto& w) { return !w->isHidden(); });
  const bool covered = first != windows.end() && (*first)->frame() == graphics::Rect{0, 0, screen.width, screen.height} &&
                       (*first)->presentationState().alpha >= 1 && ui::compositor::coversOpaquely(context, **first);
  if (!covered) bitmap.clear(graphics::Color::black());
  for (const auto& window : windows) {
    if (!window->isHidden()) drawWindow(context, *window);
  }
  paintStatusBar(context, screen.width, application.statusBar().presentedAlpha(), clockText);
  dim(context, screen, application.brightness());
  cairo_surface_flush(bitmap.cairoSurface());
}

}  // namespace

graphics::Bitmap renderScreen(ui::Application& application, graphics::Size screen, double scale,
                              const std::string& clockText) {
  graphics::Bitmap bitmap(screen, scale);
  drawScreen(bitmap, application, screen, clockText);
  return bitmap;
}

const graphics::Bitmap& ScreenCompositor::render(ui::Application& application, graphics::Size screen, double scale,
                                                 const std::string& clockText) {
  if (!frame_ || frame_->size() != screen || frame_->scale() != scale) frame_.emplace(screen, scale);
  drawScreen(*frame_, application, screen, clockText);
  return *frame_;
}

std::string currentClockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

}  // namespace host
