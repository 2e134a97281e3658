#include "platform/foundation/CurrentDate.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

namespace foundation {
namespace {

// NaN stands for "no fixed date"; an atomic so that background work may ask.
std::atomic<double> fixedSeconds{std::numeric_limits<double>::quiet_NaN()};

}  // namespace

Date currentDate() {
  const double fixed = fixedSeconds.load();
  if (!std::isnan(fixed)) return Date{fixed};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return Date{std::chrono::duration<double>(now).count()};
}

namespace testing {
void setCurrentDate(std::optional<Date> date) {
  fixedSeconds.store(date ? date->secondsSince1970 : std::numeric_limits<double>::quiet_NaN());
}
}  // namespace testing

}  // namespace foundation
