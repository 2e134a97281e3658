/*
 * Each typed read returns the stored alternative, or nullopt when the kind differs; integers and
 * reals are the only kinds that cross, and asString, asData, asArray and asDictionary are pointer
 * reads declared inline in the header.
 */
#include "platform/foundation/Value.h"

#include <cmath>
#include <limits>

namespace foundation {

std::optional<bool> Value::asBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> Value::asInteger() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    // NaN and both infinities read as absent rather than as a saturated bound.
    if (!std::isfinite(*d)) return std::nullopt;
    // Saturate rather than overflow on huge reals.
    if (*d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (*d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    return static_cast<std::int64_t>(*d);
  }
  return std::nullopt;
}

std::optional<double> Value::asDouble() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  return std::nullopt;
}

std::optional<Date> Value::asDate() const {
  if (auto* d = std::get_if<Date>(&v_)) return *d;
  return std::nullopt;
}

}  // namespace foundation
