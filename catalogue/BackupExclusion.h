#pragma once
#include <filesystem>

namespace catalogue {

// Keeps downloaded books out of backups, in the two ways backup tools on this
// system look for.

// Sets the extended attribute "user.novelshelf.backup-excluded" (one byte, 1)
// on the item. False when nothing is at `path` or the attribute cannot be set.
bool addSkipBackupAttributeToItemAtURL(const std::filesystem::path& path);

// Marks a folder with a CACHEDIR.TAG, the cache-folder convention that backup
// tools honour; an item inside a folder so marked is already excluded. False
// when nothing is at `path`; a failure is logged as
// "Error excluding <name> from backup <reason>".
bool addSkipBackupAttributeToItemAtURL2(const std::filesystem::path& path);

// Both of the above, as a book folder is marked once when it is put in place.
void markOutOfBackups(const std::filesystem::path& bookFolder);

inline constexpr const char* kBackupExcludedAttribute = "user.novelshelf.backup-excluded";
inline constexpr const char* kCacheDirectoryTagName = "CACHEDIR.TAG";

// Whether `folder` holds a CACHEDIR.TAG with the convention's signature.
bool hasCacheDirectoryTag(const std::filesystem::path& folder);

}  // namespace catalogue
