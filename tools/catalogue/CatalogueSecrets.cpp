/*
 * Loads the three catalogue secrets, either from a JSON configuration file or, when no file is
 * given, from the platform configuration. The entries are read in a fixed order and stored through
 * a name-to-field mapping. The first entry that is missing, not a string or empty fails the whole
 * load with `error` naming it.
 */
#include "tools/catalogue/CatalogueSecrets.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"

namespace {

constexpr const char* kEntries[] = {"catalogueKey", "chapterListKey", "archivePassword"};

// Any name other than the first two maps to the archive password. It is called only with names
// from `kEntries`.
std::string* field(CatalogueSecrets& secrets, std::string_view name) {
  if (name == "catalogueKey") return &secrets.catalogueKey;
  if (name == "chapterListKey") return &secrets.chapterListKey;
  return &secrets.archivePassword;
}

}  // namespace

std::optional<CatalogueSecrets> loadCatalogueSecrets(const std::optional<std::filesystem::path>& configFile,
                                                     std::string& error) {
  // Stays an empty object when no file is given. The file lookups below run only when there is a
  // file.
  nlohmann::json file = nlohmann::json::object();
  if (configFile) {
    auto bytes = foundation::readFile(*configFile);
    if (bytes) file = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    // Covers both an unreadable file and content that is not a JSON object.
    if (!bytes || !file.is_object()) {
      error = configFile->string() + ": not a readable JSON object";
      return std::nullopt;
    }
  }
  CatalogueSecrets secrets;
  for (const char* name : kEntries) {
    std::optional<std::string> value;
    // With a file, only the file is consulted: an entry it lacks is not looked up in the platform
    // configuration.
    if (configFile) {
      auto it = file.find(name);
      if (it != file.end() && it->is_string()) value = it->get<std::string>();
    } else {
      value = foundation::Config::string(name);
    }
    // An empty string counts as missing.
    if (!value || value->empty()) {
      error = std::string("the configuration has no \"") + name + "\"";
      return std::nullopt;
    }
    *field(secrets, name) = std::move(*value);
  }
  return secrets;
}
