/*
 * Holds the current device description in one global guarded by a mutex. Each query copies it
 * under the lock and then reads the copy. A preset builds a fresh description but keeps the
 * current system version. Version comparisons split dotted strings into numeric parts.
 */
#include "platform/foundation/Device.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

namespace foundation {
namespace {

std::mutex gMutex;
DeviceInfo gDevice;

// strtol reads each part's leading digits, so "3b" counts as 3, and an empty or non-numeric part
// counts as 0.
std::vector<long> components(const std::string& v) {
  std::vector<long> out;
  std::stringstream ss(v);
  std::string part;
  while (std::getline(ss, part, '.')) out.push_back(std::strtol(part.c_str(), nullptr, 10));
  return out;
}

}  // namespace

DeviceInfo Device::current() {
  std::lock_guard lock(gMutex);
  return gDevice;
}

void Device::set(DeviceInfo info) {
  std::lock_guard lock(gMutex);
  gDevice = std::move(info);
}

bool Device::presetNamed(const std::string& name, DeviceInfo& out) {
  DeviceInfo d;
  if (name == "phone") {
    d.idiom = Idiom::Phone, d.screenWidth = 320, d.screenHeight = 480;
  } else if (name == "phone568") {
    d.idiom = Idiom::Phone, d.screenWidth = 320, d.screenHeight = 568;
  } else if (name == "tablet") {
    d.idiom = Idiom::Pad, d.screenWidth = 768, d.screenHeight = 1024;
  } else {
    return false;
  }
  // Switching to a screen preset leaves the system version as it was.
  d.systemVersion = current().systemVersion;
  out = d;
  return true;
}

bool Device::isPhone568() { return std::fabs(current().screenHeight - 568.0) < DBL_EPSILON; }

int compareVersions(const std::string& a, const std::string& b) {
  auto x = components(a), y = components(b);
  const size_t n = std::max(x.size(), y.size());
  // Missing components count as zero, so "7" equals "7.0.0" and "7.1" is above "7".
  x.resize(n, 0);
  y.resize(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

int Device::compareSystemVersion(const std::string& other) { return compareVersions(current().systemVersion, other); }

// strtod reads only the leading number, so "10.3.1" gives 10.3 and a non-numeric version gives 0.
double Device::systemVersionNumber() { return std::strtod(current().systemVersion.c_str(), nullptr); }

}  // namespace foundation
