#pragma once
#include <string>

namespace foundation {

enum class Idiom { Unspecified, Phone, Pad };

// The device the application runs as: its family, main-screen size in points
// and system version. The host sets it at start; tests set it freely.
struct DeviceInfo {
  Idiom idiom = Idiom::Phone;
  double screenWidth = 320;
  double screenHeight = 480;
  double scale = 2;
  std::string systemVersion = "7.0";
};

class Device {
 public:
  static DeviceInfo current();
  static void set(DeviceInfo info);

  // Presets: "phone" (320x480), "phone568" (320x568), "tablet" (768x1024).
  static bool presetNamed(const std::string& name, DeviceInfo& out);

  // A device that reports no idiom counts as a phone.
  static bool isTablet() { return current().idiom == Idiom::Pad; }
  // The main screen is 568 points high, to within the double epsilon.
  static bool isPhone568();

  // Numeric comparison of the version string with another ("6.1" < "7.0" < "10.3"):
  // negative, zero or positive.
  static int compareSystemVersion(const std::string& other);
  // The version read as a floating-point number ("10.3" -> 10.3).
  static double systemVersionNumber();
};

// Compares dotted version strings component by component as numbers.
int compareVersions(const std::string& a, const std::string& b);

}  // namespace foundation
