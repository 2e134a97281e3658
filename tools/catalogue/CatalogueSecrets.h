#pragma once
#include <filesystem>
#include <optional>
#include <string>

// The keys and the password a catalogue is made with. They are the
// application's own (config.json): never print or log them.
struct CatalogueSecrets {
  std::string catalogueKey;
  std::string chapterListKey;
  std::string archivePassword;
};

// From the given JSON file, or else through the application's configuration
// (the bundle's config.json and the user's override). Errors name the missing
// entry, never a value.
std::optional<CatalogueSecrets> loadCatalogueSecrets(const std::optional<std::filesystem::path>& configFile,
                                                     std::string& error);
