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

namespace {

// Where the demo's screenshots go when it runs for want of a desktop.
constexpr const char* kDemoScreenshots = "novelshelf-demo-screenshots";

int runHeadless(const host::HostOptions& options) {
  host::HeadlessHost headless;
  headless.screenshotFolder = options.screenshots;
  headless.hasWorkInFlight = [] {
    return FetchQueue::shared().pendingCount() > 0 || foundation::UrlLoader::shared().pendingCount() > 0;
  };
  return headless.runFile(options.script);
}

}  // namespace

int runNovelshelf(const std::string& program, const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::cout << host::hostUsage(program);
      return 0;
    }
  }
  auto parsed = host::parseHostOptions(arguments);
  if (auto* error = std::get_if<host::OptionsError>(&parsed)) {
    std::cerr << program << ": " << error->message << "\n" << host::hostUsage(program);
    return 2;
  }
  auto options = std::get<host::HostOptions>(parsed);
  if (!options.headless && !host::hasDisplay()) {
    options.headless = true;
    options.script = foundation::bundleDirectory() / "demo.script";
    options.screenshots = std::filesystem::absolute(kDemoScreenshots);
    std::cerr << program << ": no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running the demo script "
              << options.script.string() << " headless, screenshots in " << options.screenshots.string() << "\n";
  }
  host::applyHostOptions(options);
  UserProfile::resetForLaunch();
  ui::Application::shared().setDelegate(std::make_shared<AppDelegate>());
  if (options.headless) return runHeadless(options);
  host::WindowHost window;
  return window.run();
}
