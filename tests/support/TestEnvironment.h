#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"

namespace testsupport {

// A fresh world for one test: an empty home folder of its own (removed
// afterwards), a fresh standard key-value store, and the main run loop on a
// manual clock that only advance() moves.
class TestWorld {
 public:
  TestWorld();
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  const std::filesystem::path& home() const { return home_; }
  foundation::ManualClock& clock() { return *clock_; }
  // Advances the clock, first letting background work finish and its posts run.
  void advance(double seconds);
  // Lets background work finish and runs what it posted, until all is quiet.
  void settle();
  // For work on threads of its own (a fetch from a loopback server): settles,
  // then waits for posts to the main loop until the condition holds or
  // maxWallSeconds of real time have passed. Returns the condition.
  bool runUntil(const std::function<bool()>& condition, double maxWallSeconds = 10.0);

 private:
  std::filesystem::path home_;
  std::shared_ptr<foundation::ManualClock> clock_;
};

// Sets the device for the scope of a test and restores the previous one.
class ScopedDevice {
 public:
  explicit ScopedDevice(const std::string& preset, const std::string& systemVersion = "7.0");
  ~ScopedDevice();

 private:
  foundation::DeviceInfo saved_;
};

// Sets the local time zone (a TZ value such as "CST-8") for the scope of a
// test and restores the previous one.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();

 private:
  std::optional<std::string> saved_;
};

// A temporary folder removed at the end of the scope.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
