#pragma once
#include <optional>
#include <string>

namespace foundation {

// Fixed values of the application (keys, addresses, the archive password):
// resources/config.json of the bundle, each entry overridable by the user's
// <home>/config.json. Values are secrets as often as not: never log them.
class Config {
 public:
  static std::optional<std::string> string(const std::string& key);
  static std::string string(const std::string& key, const std::string& fallback);
  static std::optional<double> number(const std::string& key);
  // Reads both files anew (after the home or bundle folder changed).
  static void reload();
};

}  // namespace foundation
