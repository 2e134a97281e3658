/*
 * Shows the application's screen in a desktop window through SDL and feeds the window's mouse, key
 * and text events back to the application. run opens the window, has the main run loop wait in
 * SDL's event queue, and then alternates between running the loop and presenting a frame. Event
 * handlers set dirty_ or invalidate the compositor. present renders with the ScreenCompositor and
 * copies only the damaged pixels into a streaming texture that keeps the rest between frames. The
 * left mouse button stands for one finger.
 */
#include "platform/host/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/ScreenPicture.h"
#include "platform/ui/AnimationEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextInputTarget.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

constexpr double kFrame = 1.0 / 60;
// The status bar's clock is checked this often when nothing else happens.
constexpr double kIdleWait = 1.0;
constexpr const char* kTitle = "novelshelf";
constexpr const char* kBackgroundTitle = "novelshelf (in the background: F5 brings it back)";

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Shown again, exposed, resized: the whole picture goes to the window once more.
bool showsWindowAnew(Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool hasDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

// Destroys the texture, then the renderer, then the window, then shuts SDL down, so resetting sdl_
// also undoes an open that stopped part way.
struct WindowHost::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  Uint32 wakeEvent = 0;

  ~Sdl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() { foundation::RunLoop::main().setWaitHook(nullptr, nullptr); }

bool WindowHost::open() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "novelshelf: cannot open a window: " << SDL_GetError() << "\n";
    return false;
  }
  sdl_ = std::make_unique<Sdl>();
  const auto device = foundation::Device::current();
  screen_ = {device.screenWidth, device.screenHeight};
  // Two pixels a point as on the device, or one where the desktop is too small for that.
  SDL_Rect usable{0, 0, 0, 0};
  // A 320 by 568 point device needs 640 by 1136 pixels at scale 2; if the usable desktop is
  // smaller in either direction, scale 1 is used. If the bounds cannot be read, scale 2 stays.
  scale_ = 2;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
      (screen_.width * 2 > usable.w || screen_.height * 2 > usable.h)) {
    scale_ = 1;
  }
  const int width = static_cast<int>(std::ceil(screen_.width * scale_));
  const int height = static_cast<int>(std::ceil(screen_.height * scale_));
  sdl_->window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
  if (sdl_->window) sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, 0);
  // Falls back to the software renderer when no default renderer can be made.
  if (sdl_->window && !sdl_->renderer) sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (sdl_->renderer) {
    sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  }
  sdl_->wakeEvent = SDL_RegisterEvents(1);
  if (!sdl_->texture || sdl_->wakeEvent == static_cast<Uint32>(-1)) {
    std::cerr << "novelshelf: cannot open a window: " << SDL_GetError() << "\n";
    sdl_.reset();
    return false;
  }
  // Text input starts only while a field is being edited, so that the input
  // method's window appears only then.
  SDL_StopTextInput();
  return true;
}

int WindowHost::run() {
  if (!open()) return 1;
  auto& loop = foundation::RunLoop::main();
  loop.reset(nullptr);
  const Uint32 wakeEvent = sdl_->wakeEvent;
  // The loop does its waiting in waitForEvents, so window events are handled while it idles; the
  // second function pushes the registered event, which ends that wait.
  loop.setWaitHook([this](double maxWait) { waitForEvents(maxWait); },
                   [wakeEvent] {
                     SDL_Event event{};
                     event.type = wakeEvent;
                     SDL_PushEvent(&event);
                   });
  auto& application = ui::Application::shared();
  application.finishLaunching();
  running_ = true;
  while (running_) {
    const bool animating = isAnimating();
    // While something animates the loop waits at most one frame; otherwise it waits up to a
    // second, so the clock still gets checked.
    const bool ran = loop.runOnce(animating ? kFrame : kIdleWait);
    // Work that keeps posting must not keep the window from its events.
    if (ran) waitForEvents(0);
    updateTextInput();
    const std::string clock = currentClockText();
    // A new minute makes a frame even when nothing else changed.
    if (clock != shownClock_) dirty_ = true;
    // running_ is checked again because an event handled during the wait may have closed the
    // window.
    if (running_ && (ran || dirty_ || animating)) present();
  }
  application.terminate();
  loop.runPending();
  loop.setWaitHook(nullptr, nullptr);
  return 0;
}

bool WindowHost::isAnimating() const {
  const double statusBarAlpha = ui::Application::shared().statusBar().presentedAlpha();
  // A status bar part way through a fade counts as animating, so its frames keep coming.
  return ui::AnimationEngine::shared().isAnimating() || (statusBarAlpha > 0 && statusBarAlpha < 1);
}

void WindowHost::waitForEvents(double maxWait) {
  SDL_Event event;
  // Rounded up to whole milliseconds: a wait of 1/60 s becomes 17 ms, and zero or a negative wait
  // only polls.
  const int milliseconds = static_cast<int>(std::ceil(std::max(maxWait, 0.0) * 1000));
  // Once one event has arrived, every event already queued is handled before returning.
  if (milliseconds > 0 ? SDL_WaitEventTimeout(&event, milliseconds) : SDL_PollEvent(&event)) {
    handleEvent(&event);
    while (SDL_PollEvent(&event)) handleEvent(&event);
  }
}

void WindowHost::handleEvent(const void* rawEvent) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(rawEvent);
  // Presses and text reach the application only while it is active; moves and releases follow
  // mouseDown_ instead, so a touch that has already begun still ends.
  const bool active = ui::Application::shared().state() == ui::Application::State::active;
  switch (event.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        running_ = false;
      } else {
        // For these events the compositor is invalidated, so the next present renders and uploads
        // the whole screen rather than only its damage.
        if (showsWindowAnew(event.window.event)) frames_.invalidate();
        dirty_ = true;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && active) handleMouse(0, event.button.x, event.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_) handleMouse(1, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) handleMouse(2, event.button.x, event.button.y);
      break;
    case SDL_KEYDOWN:
      handleKey(event.key.keysym.sym);
      break;
    case SDL_TEXTEDITING:
      if (auto target = ui::TextInputTarget::focused(); target && active) {
        target->setMarkedText(event.edit.text);
        dirty_ = true;
      }
      break;
    case SDL_TEXTINPUT:
      if (auto target = ui::TextInputTarget::focused(); target && active) {
        target->setMarkedText({});
        target->insertText(event.text.text);
        dirty_ = true;
      }
      break;
    default:
      break;  // the wake-up event only ends the wait
  }
}

void WindowHost::handleMouse(int phase, int x, int y) {
  // Indexed by phase: 0 is a press, 1 a move, 2 a release.
  static constexpr ui::TouchPhase kPhases[] = {ui::TouchPhase::began, ui::TouchPhase::moved, ui::TouchPhase::ended};
  ui::Window* window = ui::Application::shared().keyWindow();
  if (phase == 0) {
    mouseDown_ = true;
    // Each press gets a new id, so every drag is a separate touch.
    ++touchId_;
  } else if (phase == 2) {
    mouseDown_ = false;
  }
  dirty_ = true;
  if (!window || window->isHidden()) return;
  const graphics::Point inScreen = toPoints(x, y);
  const graphics::Rect frame = window->frame();
  // The sample is given in points relative to the key window's frame: for a window at (0, 20), a
  // press at screen point (50, 70) arrives as (50, 50).
  window->handleTouchSamples({{touchId_, kPhases[phase], {inScreen.x - frame.x(), inScreen.y - frame.y()}}});
}

void WindowHost::handleKey(int keycode) {
  auto& application = ui::Application::shared();
  if (keycode == SDLK_F5) {
    // A finger on the glass does not outlast leaving the application.
    if (mouseDown_) {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      handleMouse(2, x, y);
    }
    if (application.state() == ui::Application::State::background) {
      application.enterForeground();
      SDL_SetWindowTitle(sdl_->window, kTitle);
    } else {
      application.enterBackground();
      SDL_SetWindowTitle(sdl_->window, kBackgroundTitle);
    }
    dirty_ = true;
    return;
  }
  // Other keys act only while the application is active and some field has focus; typed characters
  // arrive as SDL_TEXTINPUT instead.
  if (application.state() != ui::Application::State::active) return;
  auto target = ui::TextInputTarget::focused();
  if (!target) return;
  if (keycode == SDLK_BACKSPACE) target->deleteBackward();
  else if (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) target->insertText("\n");
  else return;
  dirty_ = true;
}

void WindowHost::updateTextInput() {
  const bool editing = ui::TextInputTarget::focused() != nullptr;
  if (editing && !SDL_IsTextInputActive()) SDL_StartTextInput();
  if (!editing && SDL_IsTextInputActive()) SDL_StopTextInput();
}

graphics::Point WindowHost::toPoints(int x, int y) const {
  int width = 1, height = 1;
  SDL_GetWindowSize(sdl_->window, &width, &height);
  // Uses the window's size as it is now, so a resized window still maps right: with 320 points
  // shown 640 pixels wide, x 100 gives 50. max keeps a zero size from dividing by zero.
  return {x * screen_.width / std::max(width, 1), y * screen_.height / std::max(height, 1)};
}

void WindowHost::present() {
  dirty_ = false;
  // Remembers the clock text actually drawn, which run compares with the current time on each
  // turn.
  shownClock_ = currentClockText();
  const graphics::Bitmap& picture = frames_.render(ui::Application::shared(), screen_, scale_, shownClock_);
  if (frames_.damage().isEmpty()) return;  // the window shows this frame already
  cairo_surface_t* surface = picture.cairoSurface();
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Cairo's ARGB32 and SDL's ARGB8888 are the same native-endian words; the
  // picture is opaque, so premultiplication does not show. Only what changed
  // goes to the texture, which keeps the rest.
  for (const graphics::Rect& r : frames_.damage().rects()) {
    const SDL_Rect rect{static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                        static_cast<int>(r.height())};
    // The source pointer starts at the rectangle's top-left pixel, four bytes a pixel, and the
    // surface's stride stays the row pitch; damage rectangles lie on whole pixels, so the casts
    // are exact.
    SDL_UpdateTexture(sdl_->texture, &rect, pixels + std::size_t(rect.y) * stride + std::size_t(rect.x) * 4, stride);
  }
  SDL_RenderClear(sdl_->renderer);
  // The whole texture is stretched over the whole window, whatever its size now.
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
  SDL_RenderPresent(sdl_->renderer);
}

}  // namespace host
