/*
 * Formats a date by converting it once to local broken-down time and then walking the pattern.
 * Quoted text is copied as written. Each run of one repeated letter becomes a calendar field, and
 * any other run is copied unchanged. An empty result stands for a date that cannot be converted.
 */
#include "platform/foundation/DateFormat.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace foundation {
namespace {

std::optional<std::tm> localCalendar(Date date) {
  // Flooring rather than truncating puts -0.5 seconds in the second before the epoch, not at it.
  const double seconds = std::floor(date.secondsSince1970);
  // The range time_t holds on every platform we build for, well past any calendar year.
  constexpr double kLimit = 1e15;
  if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) return std::nullopt;
  const auto moment = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r follows the TZ setting and fails for a year the tm cannot hold.
  if (!localtime_r(&moment, &local)) return std::nullopt;
  return local;
}

std::string padded(long long value, std::size_t width) {
  // The magnitude is padded and the sign put in front: padded(-5, 2) gives "-05".
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// The field that a run of one letter names; nullopt for a letter that names none.
std::optional<std::string> field(const std::tm& t, char letter, std::size_t count) {
  // Any run of two or more letters pads to two digits, so "ddd" also gives "09".
  const std::size_t width = count >= 2 ? 2 : 1;
  switch (letter) {
    case 'y': {
      const long long year = 1900LL + t.tm_year;
      // "yy" keeps the last two digits, so 2014 gives "14". Other counts pad the full year to that
      // many digits, so "y" gives "2014" and "yyyyy" gives "02014".
      return count == 2 ? padded(year % 100, 2) : padded(year, count);
    }
    case 'M': return padded(t.tm_mon + 1, width);
    case 'd': return padded(t.tm_mday, width);
    case 'H': return padded(t.tm_hour, width);
    case 'm': return padded(t.tm_min, width);
    case 's': return padded(t.tm_sec, width);
    default: return std::nullopt;
  }
}

}  // namespace

std::string formatDate(Date date, std::string_view pattern) {
  const auto calendar = localCalendar(date);
  if (!calendar) return {};
  std::string text;
  for (std::size_t at = 0; at < pattern.size();) {
    const char c = pattern[at];
    if (c == '\'') {
      const std::size_t close = pattern.find('\'', at + 1);
      // Two quotes in a row give one quote.
      if (close == at + 1) {
        text += '\'';
      } else {
        // An unclosed quote copies the rest of the pattern.
        text += pattern.substr(at + 1, (close == std::string_view::npos ? pattern.size() : close) - at - 1);
      }
      at = close == std::string_view::npos ? pattern.size() : close + 1;
      continue;
    }
    // Gathers a run of one character: "yyyy" is one field of count 4, and "--" names no field, so
    // it is copied as it stands.
    std::size_t run = at;
    while (run < pattern.size() && pattern[run] == c) ++run;
    const auto value = field(*calendar, c, run - at);
    text += value ? *value : std::string(pattern.substr(at, run - at));
    at = run;
  }
  return text;
}

}  // namespace foundation
