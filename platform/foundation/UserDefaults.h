#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace foundation {

// The key-value store: one property list under <home>/Library/Preferences.
// Reads of a value of another type give nullopt, as if the key were absent.
// Thread-safe.
//
// Values change in memory at once. synchronize() hands the disk write to a
// background serial queue, so that no caller (a page draw, a table row, a
// download's progress) ever waits for the disk; writes asked for while one is
// queued coalesce into one, of the latest values. flush() writes on the
// calling thread and returns once the file holds every change made before
// it: the application calls it on entering the background and on
// termination. Every write is atomic (temporary file, flush, rename).
class UserDefaults {
 public:
  // The application's store, opened at the home folder in force at first use.
  static UserDefaults& standard();
  // Flushes the standard store, then opens it anew at the current home folder
  // (the hosts' --home, tests).
  static void reopenStandard();

  explicit UserDefaults(std::filesystem::path file);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  std::optional<Value> object(const std::string& key) const;
  std::optional<bool> getBool(const std::string& key) const;
  std::optional<std::int64_t> getInteger(const std::string& key) const;
  std::optional<double> getDouble(const std::string& key) const;
  std::optional<std::string> getString(const std::string& key) const;
  std::optional<Date> getDate(const std::string& key) const;
  std::optional<Data> getData(const std::string& key) const;
  std::optional<Array> getArray(const std::string& key) const;
  std::optional<Dictionary> getDictionary(const std::string& key) const;
  // Whether the dictionary under `key` has an entry under `entryKey`, asked
  // without copying the dictionary (a list asks it for every row it builds).
  bool dictionaryHasKey(const std::string& key, const std::string& entryKey) const;

  // The platform's plain reads: false, 0 or 0.0 when absent or of another type.
  bool boolForKey(const std::string& key) const { return getBool(key).value_or(false); }
  std::int64_t integerForKey(const std::string& key) const { return getInteger(key).value_or(0); }
  double doubleForKey(const std::string& key) const { return getDouble(key).value_or(0.0); }

  void set(const std::string& key, Value value);
  void remove(const std::string& key);
  // Queues a write of the store; returns at once. A failed write is logged
  // and the next one writes the changes again.
  void synchronize();
  // Writes every change made so far, now. False when the write failed.
  bool flush();

  const std::filesystem::path& file() const;

 private:
  struct Storage;
  std::shared_ptr<Storage> storage_;
};

}  // namespace foundation
