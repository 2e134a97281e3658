#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// True when `name` can stand as one entry of a folder: not empty, not "." or
// "..", no "/", "\\", NUL or other control characters, at most 255 bytes.
// Every use of outside input (a title, a category name) in a path asks this first.
bool isSafePathComponent(std::string_view name);

// The names in a folder, sorted; nullopt when it cannot be listed (missing,
// not a folder, no permission), which is not the same as an empty folder.
std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder);

bool fileExists(const std::filesystem::path& path);
bool isFolder(const std::filesystem::path& path);
bool makeFolders(const std::filesystem::path& path);
// Removes a file or a whole folder; true when nothing is left at `path`.
bool removeAll(const std::filesystem::path& path);
bool moveItem(const std::filesystem::path& from, const std::filesystem::path& to);
// Keeps a file that cannot be used for the user to recover: renames it to
// "<file>.corrupt-<seconds since 1970>" (with "-<n>" added when that name is
// taken), never over another file. The new path, or nullopt when it stays.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file);

std::optional<std::string> readFile(const std::filesystem::path& path);
// The same for a file of at most `maxBytes`: one that holds more is nullopt,
// and is never read whole.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes);
// Writes to a temporary file beside `path`, flushes it to disk and renames it
// over `path`: a crash leaves either the old file or the new one, never half.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

namespace testing {
// Makes the next atomic write fail after its temporary file is written but
// before the rename, as a crash there would.
void failNextAtomicWriteBeforeRename();
// The same for the atomic write that comes after `writes` more that succeed.
void failAtomicWriteBeforeRenameAfter(int writes);
// Until cleared with nullopt, removeAll leaves this path as it is and fails,
// as a file the process may not remove would.
void keepOnRemoval(std::optional<std::filesystem::path> path);
// Called on the writing thread as each atomic write begins; empty to remove.
void setAtomicWriteHook(std::function<void(const std::filesystem::path&)> hook);
}  // namespace testing

}  // namespace foundation
