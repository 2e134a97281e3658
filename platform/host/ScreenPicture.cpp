#include "platform/host/ScreenPicture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

#include "platform/graphics/Context.h"
#include "platform/host/StatusBarPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

using graphics::Rect;
using graphics::Region;
using Windows = std::vector<std::shared_ptr<ui::Window>>;

// The shown windows, each with its animations of this moment and its display
// pass done: all of them, before any is composited or its damage read.
Windows preparedWindows(ui::Application& application) {
  Windows windows = application.windows();
  for (const auto& window : windows) {
    if (!window->isHidden()) window->prepareFrame();
  }
  std::erase_if(windows, [](const auto& window) { return window->isHidden(); });
  return windows;
}

// The window's contents composited in place at its frame. What is left out
// beneath opaque views is worked out over all that shows of the window, not
// only the part of the screen drawn now, so that a part comes out as the
// whole screen drawn has it.
void drawWindow(graphics::Context& context, const ui::Window& window, graphics::Size screen) {
  const Rect frame = window.frame();
  const Rect shown = Rect{0, 0, screen.width, screen.height}.intersection(frame).offsetBy(-frame.x(), -frame.y());
  context.save();
  context.translate(frame.x(), frame.y());
  context.clipToRect({0, 0, frame.width(), frame.height()});
  ui::compositor::drawContents(context, window, shown);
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

void paintBlack(graphics::Context& context) {
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The picture, drawn into the context's surface.
void drawScreen(graphics::Context& context, ui::Application& application, const Windows& windows,
                graphics::Size screen, const std::string& clockText) {
  // Black where no window shows; nothing to clear under a window that covers
  // the screen with opaque paint.
  const Rect whole{0, 0, screen.width, screen.height};
  const bool covered = !windows.empty() && windows.front()->frame() == whole &&
                       windows.front()->presentationState().alpha >= 1 &&
                       ui::compositor::coversOpaquely(context, *windows.front(), whole);
  if (!covered) paintBlack(context);
  for (const auto& window : windows) drawWindow(context, *window, screen);
  paintStatusBar(context, screen.width, application.statusBar().presentedAlpha(), clockText);
  dim(context, screen, application.brightness());
}

// The picture drawn again within a rectangle of whole pixels of the frame,
// over what was there: into the frame's own surface, so that pictures drawn
// scaled are sampled at the places drawing the whole screen samples them,
// and one rectangle at a time, so that what lies whole in it is drawn in one
// piece, starting where drawing the whole screen starts it (see
// damagedPixels).
void redrawPart(graphics::Bitmap& frame, const Rect& pixels, ui::Application& application, const Windows& windows,
                graphics::Size screen, const std::string& clockText) {
  graphics::Context context(frame);
  const double scale = frame.scale();
  context.clipToRect({pixels.x() / scale, pixels.y() / scale, pixels.width() / scale, pixels.height() / scale});
  drawScreen(context, application, windows, screen, clockText);
}

constexpr double kMostOfTheScreen = 0.75;

// The whole pixels of the frame that the rectangle in points touches: all
// that drawing within it, its edges smoothed, can change. Nothing for a
// rectangle too far out to say.
std::optional<Rect> aroundInPixels(const Rect& points, double scale, const Rect& frame) {
  const double x0 = std::floor(points.minX() * scale), y0 = std::floor(points.minY() * scale);
  const double x1 = std::ceil(points.maxX() * scale), y1 = std::ceil(points.maxY() * scale);
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
  return Rect{x0, y0, x1 - x0, y1 - y0}.intersection(frame);
}

bool isWhole(double pixels) { return pixels == std::floor(pixels); }

bool onWholePixels(const Rect& points, double scale) {
  return isWhole(points.minX() * scale) && isWhole(points.minY() * scale) && isWhole(points.maxX() * scale) &&
         isWhole(points.maxY() * scale);
}

// The damage as rectangles of whole pixels of the frame, grown until each
// indivisible area that one touches lies whole inside one of them.
Region damagedPixels(const Region& points, const std::vector<Rect>& indivisible, double scale, const Rect& frame) {
  Region pixels;
  std::vector<Rect> areas;
  for (const Rect& r : points.rects()) {
    const auto around = aroundInPixels(r, scale, frame);
    if (!around) return Region(frame);
    pixels.add(*around);
  }
  for (const Rect& area : indivisible) {
    const auto around = aroundInPixels(area, scale, frame);
    if (!around) return Region(frame);
    areas.push_back(*around);
  }
  for (bool grown = true; grown;) {
    grown = false;
    for (const Rect& area : areas) {
      const auto& rects = pixels.rects();
      const bool touched = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.intersects(area); });
      if (!touched) continue;
      const std::vector<Rect> before = rects;
      pixels.add(area);  // joined with what it overlaps
      grown = grown || pixels.rects() != before;
    }
  }
  return pixels;
}

}  // namespace

graphics::Bitmap renderScreen(ui::Application& application, graphics::Size screen, double scale,
                              const std::string& clockText) {
  const Windows windows = preparedWindows(application);
  graphics::Bitmap bitmap(screen, scale);
  {
    graphics::Context context(bitmap);
    drawScreen(context, application, windows, screen, clockText);
  }
  return bitmap;
}

const graphics::Bitmap& ScreenCompositor::render(ui::Application& application, graphics::Size screen, double scale,
                                                 const std::string& clockText) {
  const Windows windows = preparedWindows(application);
  bool whole = false;
  if (!frame_ || frame_->size() != screen || frame_->scale() != scale) {
    frame_.emplace(screen, scale);
    whole = true;
  }
  const Region points = damageSince(application, windows, screen, scale, clockText, whole);
  const Rect pixels{0, 0, double(frame_->pixelWidth()), double(frame_->pixelHeight())};
  damage_ = whole ? Region(pixels) : damagedPixels(points, indivisibleAreas(scale), scale, pixels);
  // Past most of the screen, drawing it whole once costs less than in parts.
  if (!whole && damage_.area() > kMostOfTheScreen * pixels.width() * pixels.height()) {
    whole = true;
    damage_ = Region(pixels);
  }
  if (whole) {
    graphics::Context context(*frame_);
    drawScreen(context, application, windows, screen, clockText);
  } else {
    for (const Rect& part : damage_.rects()) redrawPart(*frame_, part, application, windows, screen, clockText);
  }
  return *frame_;
}

// The areas of the frame, in screen points, that a part drawn again must
// hold whole (see ui::DamageTracker::indivisible); a window off whole
// pixels is one such area as a whole.
std::vector<Rect> ScreenCompositor::indivisibleAreas(double scale) const {
  std::vector<Rect> areas;
  for (const ShownWindow& shown : windows_) {
    if (!onWholePixels(shown.frame, scale)) areas.push_back(shown.frame);
    for (const Rect& area : shown.tracker.indivisible()) {
      areas.push_back(area.offsetBy(shown.frame.x(), shown.frame.y()).intersection(shown.frame));
    }
  }
  return areas;
}

// Read at every frame, so that each window's tracker knows the frame before.
Region ScreenCompositor::damageSince(ui::Application& application, const Windows& windows, graphics::Size screen,
                                     double scale, const std::string& clockText, bool& whole) {
  const bool sameWindows =
      windows.size() == windows_.size() &&
      std::equal(windows.begin(), windows.end(), windows_.begin(), [](const auto& window, const ShownWindow& shown) {
        return window->serialNumber() == shown.window && window->frame() == shown.frame;
      });
  if (!sameWindows) {
    windows_.clear();
    for (const auto& window : windows) windows_.push_back({window->serialNumber(), window->frame(), {}});
    whole = true;
  }
  Region damage;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const Rect frame = windows_[i].frame;
    damage.add(windows_[i].tracker.update(*windows[i], scale).offsetBy(frame.x(), frame.y()).intersection(frame));
  }
  const double barAlpha = application.statusBar().presentedAlpha();
  if (barAlpha != statusBarAlpha_ || (barAlpha > 0 && clockText != clockText_)) {
    damage.add({0, 0, screen.width, ui::StatusBar::kHeight});
  }
  if (application.brightness() != brightness_) whole = true;
  statusBarAlpha_ = barAlpha;
  clockText_ = clockText;
  brightness_ = application.brightness();
  return damage;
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
