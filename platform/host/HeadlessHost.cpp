/*
 * Drives the shared application from a parsed script without a screen. The constructor gives the
 * main run loop a manual clock, so time moves only when advance() steps it. The destructor waits
 * for background work before detaching the clock. runText checks every line first, then launches
 * the application, runs the lines in order until one fails, and terminates. Nearly every action is
 * wrapped in settle(), which alternates between waiting for the background executor and running
 * the main loop's posts until both are quiet, so each line sees the effects of the one before.
 */
#include "platform/host/HeadlessHost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/foundation/Device.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/ScreenPicture.h"
#include "platform/host/VisibleViews.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextInputTarget.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

// Time moves in steps of one screen frame, so animations and timers see the
// moments a screen would show.
constexpr double kFrame = 1.0 / 60;
// Posts that keep posting are cut off rather than hanging the run.
constexpr int kMaxSettleRounds = 100000;

std::string lower(std::string text) {
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Matches without regard to case, so "F5", "f5" and "Return" are all accepted.
bool isKnownKeyName(const std::string& name) {
  const std::string key = lower(name);
  return key == "f5" || key == "backspace" || key == "return";
}

HeadlessHost::HeadlessHost() : clock_(std::make_shared<foundation::ManualClock>(1000.0)) {
  foundation::RunLoop::main().reset(clock_);
}

HeadlessHost::~HeadlessHost() {
  // Background work is drained while the main loop still has its clock, and only then is the clock
  // removed.
  foundation::BackgroundExecutor::shared().waitIdle();
  foundation::RunLoop::main().reset(nullptr);
}

int HeadlessHost::runFile(const std::filesystem::path& script) {
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    *err << "cannot read the script " << script.string() << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return runText(text.str(), script.string());
}

int HeadlessHost::runText(const std::string& text, const std::string& name) {
  auto parsed = parseScript(text);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    *err << name << ": " << error->message << "\n";
    return 1;
  }
  const auto& lines = std::get<std::vector<ScriptLine>>(parsed);
  // Every line is checked before the application starts.
  for (const auto& line : lines) {
    // Only key names are checked ahead; any other failure surfaces when its line is performed.
    const auto* key = std::get_if<KeyCommand>(&line.command);
    if (key && !isKnownKeyName(key->name)) {
      *err << name << ": line " << line.number << " (\"" << line.source << "\"): unknown key \"" << key->name
           << "\" (F5, backspace, return)\n";
      return 1;
    }
  }

  auto& application = ui::Application::shared();
  application.finishLaunching();
  // Settling after launch lets everything the launch posted run before the first line acts.
  settle();
  int status = 0;
  // Stops at the first failing line and skips the rest, but the application is still terminated
  // and settled below.
  for (const auto& line : lines) {
    if (auto failure = perform(line.command)) {
      *err << name << ": line " << line.number << " (\"" << line.source << "\"): " << *failure << "\n";
      status = 1;
      break;
    }
  }
  application.terminate();
  settle();
  return status;
}

std::optional<std::string> HeadlessHost::perform(const Command& command) {
  auto& application = ui::Application::shared();
  // Each alternative either returns its own result or falls through to nullopt. Waits, background,
  // foreground and dumps therefore never fail.
  return std::visit(
      [&](const auto& c) -> std::optional<std::string> {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, TapCommand>) {
          return tap(c.at);
        } else if constexpr (std::is_same_v<T, TapTextCommand>) {
          return tapText(c.text);
        } else if constexpr (std::is_same_v<T, DragCommand>) {
          return drag(c.from, c.to, c.seconds);
        } else if constexpr (std::is_same_v<T, TypeCommand>) {
          return type(c.text);
        } else if constexpr (std::is_same_v<T, KeyCommand>) {
          return key(c.name);
        } else if constexpr (std::is_same_v<T, WaitCommand>) {
          advance(c.seconds);
        } else if constexpr (std::is_same_v<T, BackgroundCommand>) {
          application.enterBackground();
          settle();
        } else if constexpr (std::is_same_v<T, ForegroundCommand>) {
          application.enterForeground();
          settle();
        } else if constexpr (std::is_same_v<T, DumpCommand>) {
          dump();
        } else if constexpr (std::is_same_v<T, ScreenshotCommand>) {
          std::filesystem::path file = c.file;
          // A relative name is joined to screenshotFolder when one is set. Absolute names, or an
          // empty folder, leave the path as given, relative to the current folder.
          if (file.is_relative() && !screenshotFolder.empty()) file = screenshotFolder / file;
          if (!writeScreenshot(file)) return "could not write the screenshot " + file.string();
        } else if constexpr (std::is_same_v<T, ExpectCommand>) {
          return expect(c.text);
        }
        return std::nullopt;
      },
      command);
}

// Held while the fingers move, so that a window let go of meanwhile outlives them.
std::shared_ptr<ui::Window> HeadlessHost::touchWindow() const {
  // Only the key window counts, and only while shown. A hidden key window yields null, which the
  // callers report as no window.
  ui::Window* key = ui::Application::shared().keyWindow();
  for (auto& window : ui::Application::shared().windows()) {
    if (window.get() == key && !window->isHidden()) return window;
  }
  return nullptr;
}

std::optional<std::string> HeadlessHost::tap(graphics::Point at) {
  // Taps are refused outside the active state. tapText reaches this check only after finding its
  // text.
  if (ui::Application::shared().state() != ui::Application::State::active) return "the application is not active";
  auto window = touchWindow();
  if (!window) return "no window is shown to tap";
  // Settling before the touch brings the view tree up to date. Settling after it runs what the
  // touch handlers posted.
  settle();
  ui::TouchInjector(*window).tap(at);
  settle();
  return std::nullopt;
}

std::optional<std::string> HeadlessHost::tapText(const std::string& text) {
  auto window = touchWindow();
  if (!window) return "no window is shown to tap";
  settle();
  // Searches only the key window, whereas expect searches every window.
  const auto place = placeShowingText(*window, text);
  if (!place) return "no visible view shows \"" + text + "\" to tap";
  return tap(place->center());
}

std::optional<std::string> HeadlessHost::drag(graphics::Point from, graphics::Point to, double seconds) {
  if (ui::Application::shared().state() != ui::Application::State::active) return "the application is not active";
  auto window = touchWindow();
  if (!window) return "no window is shown to drag on";
  settle();
  ui::TouchInjector(*window).drag(from, to, seconds);
  settle();
  return std::nullopt;
}

std::optional<std::string> HeadlessHost::type(const std::string& text) {
  auto target = ui::TextInputTarget::focused();
  if (!target) return "nothing is being edited to type into";
  // Typing does not move the clock; only the posts it causes are run.
  target->insertText(text);
  settle();
  return std::nullopt;
}

std::optional<std::string> HeadlessHost::key(const std::string& name) {
  const std::string key = lower(name);
  // F5 needs no focused editor and is handled before the focus check.
  if (key == "f5") {
    toggleBackground();
    return std::nullopt;
  }
  auto target = ui::TextInputTarget::focused();
  if (!target) return "nothing is being edited to take the key " + name;
  // Any other name is "return": runText has already rejected names outside the three known ones.
  if (key == "backspace") target->deleteBackward();
  else target->insertText("\n");
  settle();
  return std::nullopt;
}

void HeadlessHost::toggleBackground() {
  auto& application = ui::Application::shared();
  // Any state other than background, including inactive, goes to the background.
  if (application.state() == ui::Application::State::background) application.enterForeground();
  else application.enterBackground();
  settle();
}

std::optional<std::string> HeadlessHost::expect(const std::string& text) {
  for (const auto& window : ui::Application::shared().windows()) {
    if (showsText(*window, text)) return std::nullopt;
  }
  return "no visible view shows \"" + text + "\"";
}

void HeadlessHost::dump() {
  auto& application = ui::Application::shared();
  // Windows are written in the application's window order.
  for (const auto& window : application.windows()) *out << dumpVisibleViews(*window);
  // Last, as it is drawn over every window.
  *out << dumpStatusBar(application.statusBar(), foundation::Device::current().screenWidth);
  out->flush();
}

bool HeadlessHost::writeScreenshot(const std::filesystem::path& file) {
  std::error_code ec;
  // A failure to create folders is ignored here; writePNG then reports whether the file could be
  // written.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const auto device = foundation::Device::current();
  const graphics::Bitmap picture = renderScreen(ui::Application::shared(), {device.screenWidth, device.screenHeight},
                                                device.scale, currentClockText());
  return picture.writePNG(file);
}

void HeadlessHost::advance(double seconds) {
  settle();
  // Negative waits count as 0. Example: 0.04 s runs two full frames of 1/60 s and then a last step
  // of about 0.0067 s. The 1e-9 threshold stops rounding leftovers from adding an extra step.
  double left = std::max(seconds, 0.0);
  while (left > 1e-9) {
    const double step = std::min(kFrame, left);
    clock_->advance(step);
    left -= step;
    settle();
    // Only when work is in flight does the host block for real time, up to the step's length. It
    // settles again only if something was posted meanwhile.
    if (hasWorkInFlight && hasWorkInFlight() && foundation::RunLoop::main().waitForPostedTask(step)) settle();
    displayFrame();
    // A window's loop is idle between its frames: work that waits for that runs there.
    if (foundation::RunLoop::main().runIdleTasks()) settle();
  }
}

// A window on a screen runs its display pass every frame; views that update
// others as they draw (a page updating its labels) rely on it.
void HeadlessHost::displayFrame() {
  for (auto& window : ui::Application::shared().windows()) {
    if (!window->isHidden()) window->displayIfNeeded();
  }
  settle();
}

void HeadlessHost::settle() {
  auto& loop = foundation::RunLoop::main();
  auto& executor = foundation::BackgroundExecutor::shared();
  // Bounded by kMaxSettleRounds; after that many rounds it returns quietly with work possibly
  // still pending.
  for (int round = 0; round < kMaxSettleRounds; ++round) {
    // Waiting first lets background results post before runPending runs them. Both are then
    // checked, because the posts just run may have started new background work or posted more
    // tasks.
    executor.waitIdle();
    loop.runPending();
    if (executor.isIdle() && !loop.hasPostedTasks()) return;
  }
}

}  // namespace host
