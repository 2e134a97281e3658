#include "platform/foundation/UserDefaults.h"

#include <memory>
#include <mutex>

#include "platform/foundation/Executor.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace fs = std::filesystem;

namespace foundation {
namespace {

std::mutex gStandardMutex;
std::unique_ptr<UserDefaults> gStandard;

fs::path standardFile() { return preferencesDirectory() / (std::string(kBundleIdentifier) + ".plist"); }

// Keeps an unreadable store for the user to recover.
void moveAside(const fs::path& file, const std::string& why) {
  if (const auto aside = foundation::moveAside(file)) {
    logError("settings file " + file.string() + " " + why + "; kept it as " + aside->string() +
             " and started with empty settings");
  } else {
    logError("settings file " + file.string() + " " + why +
             " and could not be moved aside; starting with empty settings");
  }
}

// One queue for the disk writes of every store: writes leave in the order
// they were asked for, one at a time.
SerialQueue& writerQueue() {
  static auto* queue = new SerialQueue();  // never destroyed: writes may be queued at exit
  return *queue;
}

}  // namespace

// What the store and its queued writes share: a write queued by a store that
// has since been replaced still finds its values.
struct UserDefaults::Storage {
  explicit Storage(fs::path f) : file(std::move(f)) {}

  // Writes the values when they changed since the last write. The snapshot is
  // taken inside the writer's turn, so an older one never lands after a newer
  // one; readers and setters wait only for the copy.
  bool writeChanges(bool fromQueue) {
    std::lock_guard turn(writeMutex);
    Dictionary snapshot;
    std::uint64_t generation = 0;
    {
      std::lock_guard lock(mutex);
      if (fromQueue) writeQueued = false;
      if (changes == written) return true;
      snapshot = values;
      generation = changes;
    }
    if (!writeFileAtomically(file, propertyListToXml(Value(std::move(snapshot))))) return false;
    std::lock_guard lock(mutex);
    written = generation;
    return true;
  }

  const fs::path file;
  mutable std::mutex mutex;  // the four below
  Dictionary values;
  std::uint64_t changes = 0;  // sets and removals so far
  std::uint64_t written = 0;  // `changes` as of the last write that landed
  bool writeQueued = false;
  std::mutex writeMutex;  // one write at a time
};

UserDefaults& UserDefaults::standard() {
  std::lock_guard lock(gStandardMutex);
  if (!gStandard) gStandard = std::make_unique<UserDefaults>(standardFile());
  return *gStandard;
}

void UserDefaults::reopenStandard() {
  std::lock_guard lock(gStandardMutex);
  if (gStandard) gStandard->flush();
  gStandard = std::make_unique<UserDefaults>(standardFile());
}

namespace {

Dictionary loadStore(const fs::path& file) {
  if (!fileExists(file)) return {};
  auto bytes = readFile(file);
  if (!bytes) {
    moveAside(file, "cannot be read");
    return {};
  }
  auto value = parsePropertyList(*bytes);
  if (!value || !value->isDictionary()) {
    moveAside(file, "is not a valid settings list");
    return {};
  }
  return std::move(*value->asDictionary());
}

}  // namespace

UserDefaults::UserDefaults(fs::path file) : storage_(std::make_shared<Storage>(std::move(file))) {
  storage_->values = loadStore(storage_->file);
}

UserDefaults::~UserDefaults() = default;

const fs::path& UserDefaults::file() const { return storage_->file; }

std::optional<Value> UserDefaults::object(const std::string& key) const {
  std::lock_guard lock(storage_->mutex);
  auto it = storage_->values.find(key);
  if (it == storage_->values.end()) return std::nullopt;
  return it->second;
}

bool UserDefaults::dictionaryHasKey(const std::string& key, const std::string& entryKey) const {
  std::lock_guard lock(storage_->mutex);
  auto it = storage_->values.find(key);
  if (it == storage_->values.end()) return false;
  const Dictionary* dictionary = it->second.asDictionary();
  return dictionary && dictionary->contains(entryKey);
}

std::optional<bool> UserDefaults::getBool(const std::string& key) const {
  auto v = object(key);
  return v ? v->asBool() : std::nullopt;
}

std::optional<std::int64_t> UserDefaults::getInteger(const std::string& key) const {
  auto v = object(key);
  return v ? v->asInteger() : std::nullopt;
}

std::optional<double> UserDefaults::getDouble(const std::string& key) const {
  auto v = object(key);
  return v ? v->asDouble() : std::nullopt;
}

std::optional<std::string> UserDefaults::getString(const std::string& key) const {
  auto v = object(key);
  if (!v || !v->asString()) return std::nullopt;
  return *v->asString();
}

std::optional<Date> UserDefaults::getDate(const std::string& key) const {
  auto v = object(key);
  return v ? v->asDate() : std::nullopt;
}

std::optional<Data> UserDefaults::getData(const std::string& key) const {
  auto v = object(key);
  if (!v || !v->asData()) return std::nullopt;
  return *v->asData();
}

std::optional<Array> UserDefaults::getArray(const std::string& key) const {
  auto v = object(key);
  if (!v || !v->asArray()) return std::nullopt;
  return *v->asArray();
}

std::optional<Dictionary> UserDefaults::getDictionary(const std::string& key) const {
  auto v = object(key);
  if (!v || !v->asDictionary()) return std::nullopt;
  return *v->asDictionary();
}

void UserDefaults::set(const std::string& key, Value value) {
  std::lock_guard lock(storage_->mutex);
  storage_->values.insert_or_assign(key, std::move(value));
  ++storage_->changes;
}

void UserDefaults::remove(const std::string& key) {
  std::lock_guard lock(storage_->mutex);
  if (storage_->values.erase(key) > 0) ++storage_->changes;
}

void UserDefaults::synchronize() {
  {
    std::lock_guard lock(storage_->mutex);
    if (storage_->writeQueued || storage_->changes == storage_->written) return;
    storage_->writeQueued = true;
  }
  writerQueue().submit([storage = storage_] { storage->writeChanges(true); });
}

bool UserDefaults::flush() { return storage_->writeChanges(false); }

}  // namespace foundation
