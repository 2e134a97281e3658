#pragma once
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace foundation {

// The key-value store: one property list under <home>/Library/Preferences.
// Reads of a value of another type give nullopt, as if the key were absent.
// Thread-safe; synchronize() writes the whole store atomically.
class UserDefaults {
 public:
  // The application's store, opened at the home folder in force at first use.
  static UserDefaults& standard();
  // Opens the standard store anew at the current home folder (the hosts' --home, tests).
  static void reopenStandard();

  explicit UserDefaults(std::filesystem::path file);

  std::optional<Value> object(const std::string& key) const;
  std::optional<bool> getBool(const std::string& key) const;
  std::optional<std::int64_t> getInteger(const std::string& key) const;
  std::optional<double> getDouble(const std::string& key) const;
  std::optional<std::string> getString(const std::string& key) const;
  std::optional<Date> getDate(const std::string& key) const;
  std::optional<Data> getData(const std::string& key) const;
  std::optional<Array> getArray(const std::string& key) const;
  std::optional<Dictionary> getDictionary(const std::string& key) const;

  // The platform's plain reads: false, 0 or 0.0 when absent or of another type.
  bool boolForKey(const std::string& key) const { return getBool(key).value_or(false); }
  std::int64_t integerForKey(const std::string& key) const { return getInteger(key).value_or(0); }
  double doubleForKey(const std::string& key) const { return getDouble(key).value_or(0.0); }

  void set(const std::string& key, Value value);
  void remove(const std::string& key);
  bool synchronize();

  const std::filesystem::path& file() const { return file_; }

 private:
  void load();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::mutex writeMutex_;
  Dictionary values_;
};

}  // namespace foundation
