#pragma once
#include <optional>
#include <string>

// The usage-analytics component as this application uses it: reporting is
// started with the application key, and it serves online configuration
// parameters.
//
// This build reports nothing and uses no network. Its online parameters come
// from <home>/Library/Preferences/online-parameters.plist, a dictionary of
// strings that a user or a test writes; refreshOnlineParameters() reads it,
// and the last parameters read are kept (in a file of their own beside it)
// across launches, as the service's would be. Thread-safe: the catalogue calls
// it from its worker threads.
class UsageAnalytics {
 public:
  // Starts (or restarts) reporting for this application key: 24 lowercase
  // hexadecimal digits. Another key is refused with a warning, which never
  // shows the key.
  static void beginReporting(const std::string& appKey);
  static bool isReporting();

  // Takes in the current online parameters. When the source file is missing
  // or is not a dictionary, the parameters read last stay in force, as after
  // a failed fetch; an empty dictionary clears them.
  static void refreshOnlineParameters();

  // The parameter of that name from the last refresh, of this or an earlier launch.
  static std::optional<std::string> onlineParameter(const std::string& key);
};
