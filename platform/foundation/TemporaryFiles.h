#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Temporary files and folders carry the id of the process that writes them:
// "<prefix><pid>-XXXXXX". A process that is killed leaves its temporary files
// behind; the id tells a later launch which of them belong to a process that
// is gone, so it can remove those and leave another running instance's work
// alone.
namespace foundation {

// The marker of an atomic write's temporary file: ".<name>.tmp-<pid>-XXXXXX".
inline constexpr std::string_view kAtomicWriteMarker = ".tmp-";

// "<folder>/<prefix><this process's id>-XXXXXX", a template for mkstemp or mkdtemp.
std::string temporaryPattern(const std::filesystem::path& folder, std::string_view prefix);

// The id of the process that made `name`, when `name` is a temporary name
// made with `prefix`, or, for an empty prefix, an atomic write's temporary
// file (a hidden name whose marker is kAtomicWriteMarker).
std::optional<long> temporaryWriter(std::string_view name, std::string_view prefix = {});

// Whether a process of that id exists (one we may not signal counts).
bool processIsRunning(long pid);

// Removes, from each folder, the atomic writes' temporary files and the
// temporary files made with one of `prefixes` whose process is gone.
// Returns the paths it removed.
std::vector<std::filesystem::path> removeLeftoverTemporaryFiles(const std::vector<std::filesystem::path>& folders,
                                                                const std::vector<std::string_view>& prefixes = {});

}  // namespace foundation
