/*
 * Scoped setup for tests: each class changes process-wide state in its constructor and restores or
 * removes it in its destructor. TestWorld points the home folder at a fresh temporary folder,
 * reopens the defaults and the config there, and puts the main run loop on a manual clock. settle,
 * runUntil and advance drive background work and posted tasks against that clock.
 */
#include "tests/support/TestEnvironment.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/foundation/Config.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace testsupport {
namespace {

fs::path makeTempFolder() {
  std::string tmpl = (fs::temp_directory_path() / "novelshelf-test-XXXXXX").string();
  // mkdtemp fills in the Xs in place. On failure a fixed path is returned without being created.
  if (!::mkdtemp(tmpl.data())) return fs::temp_directory_path() / "novelshelf-test-fallback";
  return tmpl;
}

}  // namespace

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  // The old TZ, or its absence, is kept so the destructor can restore or unset it. tzset makes the
  // C library read TZ again.
  if (const char* current = ::getenv("TZ")) saved_ = current;
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (saved_) ::setenv("TZ", saved_->c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

TempFolder::TempFolder() : path_(makeTempFolder()) {}
TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

TestWorld::TestWorld() : home_(makeTempFolder()), clock_(std::make_shared<foundation::ManualClock>(1000.0)) {
  // The home folder is set first, so the defaults and the config are reopened from it.
  foundation::setHomeDirectory(home_);
  foundation::UserDefaults::reopenStandard();
  foundation::Config::reload();
  foundation::RunLoop::main().reset(clock_);
}

TestWorld::~TestWorld() {
  // Background work is waited for before the run loop drops its clock.
  foundation::BackgroundExecutor::shared().waitIdle();
  foundation::RunLoop::main().reset(nullptr);
  foundation::setHomeDirectory({});
  foundation::UserDefaults::reopenStandard();
  foundation::Config::reload();
  std::error_code ec;
  fs::remove_all(home_, ec);
}

void TestWorld::settle() {
  auto& loop = foundation::RunLoop::main();
  // This repeats because running posted tasks can start background work, and background work can
  // post tasks.
  do {
    foundation::BackgroundExecutor::shared().waitIdle();
    loop.runPending();
  } while (!foundation::BackgroundExecutor::shared().isIdle() || loop.hasPostedTasks());
}

bool TestWorld::runUntil(const std::function<bool()>& condition, double maxWallSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxWallSeconds);
  for (;;) {
    settle();
    if (condition()) return true;
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    // In slices, so a condition that another thread changes without posting is seen too.
    foundation::RunLoop::main().waitForPostedTask(std::min(left, 0.02));
  }
}

void TestWorld::advance(double seconds) {
  // Work due at the current time runs before the clock moves, and work the jump makes due runs
  // after it.
  settle();
  clock_->advance(seconds);
  settle();
}

ScopedDevice::ScopedDevice(const std::string& preset, const std::string& systemVersion)
    : saved_(foundation::Device::current()) {
  foundation::DeviceInfo info;
  foundation::Device::presetNamed(preset, info);
  info.systemVersion = systemVersion;
  foundation::Device::set(info);
}

ScopedDevice::~ScopedDevice() { foundation::Device::set(saved_); }

}  // namespace testsupport
