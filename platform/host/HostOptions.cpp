/*
 * Turns a host's command-line words into HostOptions, or into the message for the first thing
 * wrong with them, and puts parsed options into effect. parseHostOptions reads the words in one
 * pass and checks how they combine only at the end. applyHostOptions then sets the device and the
 * folders before the stores that read from those folders are reloaded.
 */
#include "platform/host/HostOptions.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace host {

std::variant<HostOptions, OptionsError> parseHostOptions(const std::vector<std::string>& arguments) {
  HostOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--headless") {
      options.headless = true;
      continue;
    }
    const bool takesValue =
        option == "--device" || option == "--script" || option == "--screenshots" || option == "--home" || option == "--bundle";
    if (!takesValue) return OptionsError{"unknown option \"" + option + "\""};
    // A valued option must be followed by a nonempty word, and that word is taken as it is, so
    // "--home --headless" makes the home folder "--headless". Repeating an option keeps its last
    // value.
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return OptionsError{option + " needs a value"};
    const std::string& value = arguments[++i];
    if (option == "--device") {
      foundation::DeviceInfo ignored;
      if (!foundation::Device::presetNamed(value, ignored)) {
        return OptionsError{"unknown device \"" + value + "\" (phone, phone568 or tablet)"};
      }
      options.device = value;
    } else if (option == "--script") {
      options.script = value;
    } else if (option == "--screenshots") {
      options.screenshots = value;
    } else if (option == "--home") {
      options.home = value;
    } else {
      options.bundle = value;
    }
  }
  // These checks run after every word is read, so the order of options does not matter:
  // "--headless" alone fails here, and so does "--script a.txt" without it.
  if (options.headless && options.script.empty()) return OptionsError{"--headless needs --script FILE"};
  if (!options.headless && (!options.script.empty() || !options.screenshots.empty())) {
    return OptionsError{"--script and --screenshots go with --headless"};
  }
  return options;
}

std::string hostUsage(const std::string& program) {
  return "usage: " + program +
         " [--device phone|phone568|tablet] [--home DIR] [--bundle DIR]\n"
         "       " + program +
         " --headless --script FILE [--screenshots DIR] [--device ...] [--home DIR] [--bundle DIR]\n";
}

void applyHostOptions(const HostOptions& options) {
  foundation::DeviceInfo device;
  if (foundation::Device::presetNamed(options.device, device)) foundation::Device::set(device);
  // Relative folders are made absolute against the current working directory.
  if (!options.home.empty()) foundation::setHomeDirectory(std::filesystem::absolute(options.home));
  if (!options.bundle.empty()) foundation::setBundleDirectory(std::filesystem::absolute(options.bundle));
  // Whatever was read before the folders were known is read again from them.
  foundation::UserDefaults::reopenStandard();
  foundation::Config::reload();
}

}  // namespace host
