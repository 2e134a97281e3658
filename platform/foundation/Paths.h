#pragma once
#include <filesystem>
#include <string>

namespace foundation {

// The user's data: $NOVELSHELF_HOME, else $XDG_DATA_HOME/novelshelf, else
// ~/.local/share/novelshelf. Holds Library/Caches, Library/Preferences, Documents.
std::filesystem::path homeDirectory();
std::filesystem::path cachesDirectory();
std::filesystem::path preferencesDirectory();
std::filesystem::path documentsDirectory();

// The application's resources: $NOVELSHELF_BUNDLE, else the resources folder
// beside the running program (or one level up from it).
std::filesystem::path bundleDirectory();
// A file of the bundle by name, e.g. bundleResource("images/bg_01.png").
std::filesystem::path bundleResource(const std::string& relative);

// Overrides (the hosts' --home and --bundle, tests). An empty path drops the override.
void setHomeDirectory(std::filesystem::path home);
void setBundleDirectory(std::filesystem::path bundle);

// The store's identifier, used for the key-value store's file name.
inline constexpr const char* kBundleIdentifier = "org.novelshelf.novelshelf";

}  // namespace foundation
