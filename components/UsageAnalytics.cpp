/*
 * Holds the process-wide reporting state behind one mutex: the application key accepted by
 * beginReporting, and the online parameters. refreshOnlineParameters reads the parameters from a
 * source property list and, when they differ, copies them to a kept file. onlineParameter answers
 * from the copy in memory. Both first reload the kept file if the home folder has changed, so each
 * home folder sees its own parameters.
 */
#include "components/UsageAnalytics.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace fs = std::filesystem;

namespace {

using Parameters = std::map<std::string, std::string>;

fs::path sourceFile() { return foundation::preferencesDirectory() / "online-parameters.plist"; }
fs::path keptFile() { return foundation::preferencesDirectory() / "online-parameters.kept.plist"; }

bool isApplicationKey(const std::string& key) {
  // Exactly 24 characters, each a digit or a lowercase a to f; uppercase hexadecimal is refused.
  return key.size() == 24 && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The strings of a dictionary property list; nullopt when the file is missing
// or holds something else. Entries that are not strings are left out.
std::optional<Parameters> readParameters(const fs::path& file) {
  // A missing file gives nullopt, while an empty dictionary gives an empty map.
  if (!foundation::fileExists(file)) return std::nullopt;
  auto value = foundation::readPropertyListFile(file);
  const auto* dictionary = value ? value->asDictionary() : nullptr;
  if (!dictionary) return std::nullopt;
  Parameters parameters;
  for (const auto& [key, entry] : *dictionary) {
    if (const auto* text = entry.asString()) parameters[key] = *text;
  }
  return parameters;
}

bool keepParameters(const Parameters& parameters) {
  foundation::Dictionary dictionary;
  for (const auto& [key, text] : parameters) dictionary[key] = text;
  // The folder is made first so the write has somewhere to go in a fresh home folder.
  foundation::makeFolders(foundation::preferencesDirectory());
  return foundation::writePropertyListFile(keptFile(), foundation::Value(std::move(dictionary)));
}

// The state of the process. The parameters belong to a home folder and are
// read again from its kept file when the home folder changes (tests, --home).
struct State {
  std::mutex mutex;
  std::optional<std::string> appKey;
  fs::path loadedFor;
  Parameters parameters;

  // Callers hold the mutex. When the kept file is missing or unreadable, the parameters become
  // empty rather than keeping those of the previous home folder.
  void loadIfHomeChangedLocked() {
    const fs::path home = foundation::homeDirectory();
    if (home == loadedFor) return;
    loadedFor = home;
    parameters = readParameters(keptFile()).value_or(Parameters{});
  }
};

State& state() {
  // Allocated and never freed, so the state is never destroyed while the process runs.
  static State* shared = new State();
  return *shared;
}

}  // namespace

void UsageAnalytics::beginReporting(const std::string& appKey) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // An invalid key also clears any earlier valid one, which stops reporting.
  if (!isApplicationKey(appKey)) {
    foundation::logWarning("UsageAnalytics: the application key is not 24 lowercase hexadecimal digits; not reporting");
    s.appKey.reset();
    return;
  }
  s.appKey = appKey;
}

bool UsageAnalytics::isReporting() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.appKey.has_value();
}

void UsageAnalytics::refreshOnlineParameters() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.loadIfHomeChangedLocked();
  auto fresh = readParameters(sourceFile());
  // A missing or unreadable source keeps the current parameters, and unchanged parameters are not
  // written again.
  if (!fresh || *fresh == s.parameters) return;
  s.parameters = std::move(*fresh);
  // Even when the write fails, the new parameters are still served from memory for this process.
  if (!keepParameters(s.parameters)) foundation::logWarning("UsageAnalytics: could not keep the online parameters");
}

std::optional<std::string> UsageAnalytics::onlineParameter(const std::string& key) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.loadIfHomeChangedLocked();
  auto found = s.parameters.find(key);
  if (found == s.parameters.end()) return std::nullopt;
  return found->second;
}
