#include "platform/foundation/UserDefaults.h"

#include <memory>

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

}  // namespace

UserDefaults& UserDefaults::standard() {
  std::lock_guard lock(gStandardMutex);
  if (!gStandard) gStandard = std::make_unique<UserDefaults>(standardFile());
  return *gStandard;
}

void UserDefaults::reopenStandard() {
  std::lock_guard lock(gStandardMutex);
  gStandard = std::make_unique<UserDefaults>(standardFile());
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) { load(); }

void UserDefaults::load() {
  if (!fileExists(file_)) return;
  auto bytes = readFile(file_);
  if (!bytes) {
    moveAside(file_, "cannot be read");
    return;
  }
  auto value = parsePropertyList(*bytes);
  if (!value || !value->isDictionary()) {
    moveAside(file_, "is not a valid settings list");
    return;
  }
  values_ = std::move(*value->asDictionary());
}

std::optional<Value> UserDefaults::object(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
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
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(key, std::move(value));
}

void UserDefaults::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  values_.erase(key);
}

bool UserDefaults::synchronize() {
  // One writer at a time, each snapshot taken inside the turn, so an older
  // snapshot never lands after a newer one. Readers only wait for the snapshot.
  std::lock_guard turn(writeMutex_);
  std::string xml;
  {
    std::lock_guard lock(mutex_);
    xml = propertyListToXml(Value(values_));
  }
  return writeFileAtomically(file_, xml);
}

}  // namespace foundation
