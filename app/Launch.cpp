/*
 * Runs the program from its command line. A help flag is checked before anything else, then
 * "--reader" is taken out, then the rest goes to the host option parser. Bad options print usage
 * and return 2; help returns 0. Without a display the headless host replaces the window host and
 * runs the bundled demo script. Options are applied before the profile is reset and the
 * AppDelegate is installed, and only then does a host run.
 */
#include "app/Launch.h"

#include <iostream>
#include <memory>

#include "app/AppDelegate.h"
#include "components/FetchQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UrlLoader.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/HostOptions.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/Application.h"
#include "reader/UserProfile.h"
#include "shelf/ReaderChoice.h"

namespace {

// Where the demo's screenshots go when it runs for want of a desktop.
constexpr const char* kDemoScreenshots = "novelshelf-demo-screenshots";

constexpr const char* kReaderOption = "--reader";

std::string usage(const std::string& program) {
  return host::hostUsage(program) + "       (either form) --reader paged|web: the reader books open in; paged by default\n";
}

// Takes "--reader NAME" out of the arguments and chooses that reader; false
// (with `error` set) for a name that is no reader or a missing name.
bool takeReaderOption(std::vector<std::string>& arguments, std::string& error) {
  // Only the first "--reader" is handled. Both it and its name are erased, so the host parser
  // never sees them: {"--headless", "--reader", "web"} leaves {"--headless"} with the web reader
  // chosen.
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    if (*it != kReaderOption) continue;
    const auto name = std::next(it);
    // A trailing "--reader" has no name after it and counts as an unknown reader.
    const auto kind = name == arguments.end() ? std::nullopt : shelf::readerKindNamed(*name);
    if (!kind) {
      error = "--reader takes paged or web";
      return false;
    }
    shelf::setReaderKind(*kind);
    // name is not end() here, because a known kind was found, so std::next(name) is at most end().
    arguments.erase(it, std::next(name));
    return true;
  }
  return true;
}

int runHeadless(const host::HostOptions& options) {
  host::HeadlessHost headless;
  headless.screenshotFolder = options.screenshots;
  // The headless host is told that work is in flight while either the fetch queue or the URL
  // loader has pending requests.
  headless.hasWorkInFlight = [] {
    return FetchQueue::shared().pendingCount() > 0 || foundation::UrlLoader::shared().pendingCount() > 0;
  };
  return headless.runFile(options.script);
}

}  // namespace

int runNovelshelf(const std::string& program, const std::vector<std::string>& givenArguments) {
  for (const auto& argument : givenArguments) {
    if (argument == "--help" || argument == "-h") {
      std::cout << usage(program);
      return 0;
    }
  }
  // A copy, because takeReaderOption erases from the list it is given.
  std::vector<std::string> arguments = givenArguments;
  std::string readerError;
  if (!takeReaderOption(arguments, readerError)) {
    std::cerr << program << ": " << readerError << "\n" << usage(program);
    return 2;
  }
  auto parsed = host::parseHostOptions(arguments);
  if (auto* error = std::get_if<host::OptionsError>(&parsed)) {
    std::cerr << program << ": " << error->message << "\n" << usage(program);
    return 2;
  }
  auto options = std::get<host::HostOptions>(parsed);
  // The fallback applies only when headless was not asked for; it replaces any script and
  // screenshot folder, and the folder is made absolute against the current directory.
  if (!options.headless && !host::hasDisplay()) {
    options.headless = true;
    options.script = foundation::bundleDirectory() / "demo.script";
    options.screenshots = std::filesystem::absolute(kDemoScreenshots);
    std::cerr << program << ": no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running the demo script "
              << options.script.string() << " headless, screenshots in " << options.screenshots.string() << "\n";
  }
  host::applyHostOptions(options);
  UserProfile::resetForLaunch();
  // make_shared is required, because AppDelegate calls weak_from_this during launch.
  ui::Application::shared().setDelegate(std::make_shared<AppDelegate>());
  if (options.headless) return runHeadless(options);
  host::WindowHost window;
  return window.run();
}
