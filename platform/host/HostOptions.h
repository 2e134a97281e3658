#pragma once
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace host {

// The command line of both hosts:
//   [--headless --script FILE [--screenshots DIR]] [--device phone|phone568|tablet]
//   [--home DIR] [--bundle DIR]
struct HostOptions {
  bool headless = false;
  std::string device = "phone";
  std::filesystem::path script;
  // Where a script's screenshots with relative names go; empty: the current folder.
  std::filesystem::path screenshots;
  std::filesystem::path home;    // empty: the usual home
  std::filesystem::path bundle;  // empty: the resources beside the program
};

struct OptionsError {
  std::string message;
};

std::variant<HostOptions, OptionsError> parseHostOptions(const std::vector<std::string>& arguments);

// How to call the program, for error messages and --help.
std::string hostUsage(const std::string& program);

}  // namespace host

namespace host {

// Sets up the process as the options say: the device, the home and bundle
// folders, and the stores read from them. Call before launching.
void applyHostOptions(const HostOptions& options);

}  // namespace host
