/*
 * Answers configuration lookups from one JSON object merged from two files: the bundle's
 * config.json first, then the home folder's, whose top-level keys replace the bundle's. The merge
 * happens on the first lookup after start or after reload(). Everything runs under one mutex, so
 * lookups and reload() may come from any thread.
 */
#include "platform/foundation/Config.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace foundation {
namespace {

std::mutex gMutex;
bool gLoaded = false;
nlohmann::json gValues = nlohmann::json::object();

void mergeFile(const std::filesystem::path& file, bool required) {
  auto bytes = readFile(file);
  if (!bytes) {
    if (required) logError("configuration missing: " + file.string());
    return;
  }
  // Without exceptions, bad JSON parses to a discarded value, which is_object() refuses, so a
  // broken file is logged and skipped.
  auto doc = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    logError("configuration is not a JSON object: " + file.string());
    return;
  }
  // A key in the later file replaces the whole value, so nested objects are swapped, not merged.
  for (auto& [key, value] : doc.items()) gValues[key] = value;
}

const nlohmann::json* lookup(const std::string& key) {
  if (!gLoaded) {
    // The object is cleared first, so a reload drops keys that are gone from both files.
    gValues = nlohmann::json::object();
    mergeFile(bundleResource("config.json"), true);
    mergeFile(homeDirectory() / "config.json", false);
    gLoaded = true;
  }
  auto it = gValues.find(key);
  return it == gValues.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> Config::string(const std::string& key) {
  std::lock_guard lock(gMutex);
  const auto* v = lookup(key);
  // A key holding a value of another JSON type counts as missing.
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::string Config::string(const std::string& key, const std::string& fallback) {
  return string(key).value_or(fallback);
}

std::optional<double> Config::number(const std::string& key) {
  std::lock_guard lock(gMutex);
  const auto* v = lookup(key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

void Config::reload() {
  std::lock_guard lock(gMutex);
  gLoaded = false;
}

}  // namespace foundation
