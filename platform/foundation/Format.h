#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace foundation {

// One argument of format(): text for "%@", numbers for the numeric conversions.
class FormatArg {
 public:
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) : v_(static_cast<std::int64_t>(v)) {}
  FormatArg(bool v) : v_(static_cast<std::int64_t>(v)) {}
  FormatArg(double v) : v_(v) {}
  FormatArg(float v) : v_(static_cast<double>(v)) {}
  FormatArg(const char* s) : v_(std::string(s)) {}
  FormatArg(std::string s) : v_(std::move(s)) {}
  FormatArg(std::string_view s) : v_(std::string(s)) {}

  const std::variant<std::int64_t, double, std::string>& value() const { return v_; }

 private:
  std::variant<std::int64_t, double, std::string> v_;
};

// The system's printf-style formats, giving the text the original platform
// gives: "%@" inserts text, "%d" and "%i" print a 32-bit int (wider values
// wrap as they would there), "%ld", "%u", "%x", "%f", "%.02f", "%%" as in C.
// A missing argument prints nothing for its conversion.
std::string formatArgs(std::string_view format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string format(std::string_view fmt, Args&&... args) {
  return formatArgs(fmt, {FormatArg(std::forward<Args>(args))...});
}

}  // namespace foundation
