/*
 * Keeps items out of backups in two ways: an extended attribute set on the item itself, and a
 * cache directory tag file written into a folder. markOutOfBackups applies both in turn. Before
 * writing, the tag route checks whether the parent or the folder already holds a valid tag, so a
 * second call writes nothing and a folder inside a tagged folder gets no tag of its own.
 */
#include "catalogue/BackupExclusion.h"

#include <sys/xattr.h>

#include <string_view>

#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace catalogue {
namespace {

// The signature that backup tools check; the rest of the file is free text.
constexpr std::string_view kTagSignature = "Signature: 8a477f597d28d172789f06886806bc55";
// Starts with the signature line itself, so hasCacheDirectoryTag accepts the tag this writes.
constexpr std::string_view kTagContents =
    "Signature: 8a477f597d28d172789f06886806bc55\n"
    "# This file is a cache directory tag created by novelshelf.\n"
    "# Its downloaded books can be fetched again and need no backup.\n";

// Logs and returns false, so each failing branch of the tag route ends in one statement.
bool fail(const fs::path& path, std::string_view reason) {
  foundation::logWarning(foundation::format("Error excluding %@ from backup %@", path.filename().string(), reason));
  return false;
}

}  // namespace

bool hasCacheDirectoryTag(const fs::path& folder) {
  auto tag = foundation::readFile(folder / kCacheDirectoryTagName);
  // A missing file gives an empty optional and false; a tag shorter than the signature yields a
  // shorter substring, which compares unequal.
  return tag && std::string_view(*tag).substr(0, kTagSignature.size()) == kTagSignature;
}

bool addSkipBackupAttributeToItemAtURL(const fs::path& path) {
  if (!foundation::fileExists(path)) return false;
  const char value = 1;
  // One byte of value 1, flags 0, so the attribute is created or replaced; setxattr returns 0 on
  // success.
  return ::setxattr(path.c_str(), kBackupExcludedAttribute, &value, 1, 0) == 0;
}

bool addSkipBackupAttributeToItemAtURL2(const fs::path& path) {
  if (!foundation::fileExists(path)) return false;
  const fs::path clean = path.lexically_normal();
  // A trailing separator leaves no filename: "a/books/" normalises to "a/books/", whose
  // parent_path "a/books" becomes the item.
  const fs::path item = clean.has_filename() ? clean : clean.parent_path();
  // Already excluded through a tagged parent, so nothing is written and the call succeeds.
  if (hasCacheDirectoryTag(item.parent_path())) return true;
  if (!foundation::isFolder(item)) return fail(item, "only folders can carry a cache directory tag");
  if (hasCacheDirectoryTag(item)) return true;
  if (!foundation::writeFileAtomically(item / kCacheDirectoryTagName, kTagContents))
    return fail(item, "cannot write " + std::string(kCacheDirectoryTagName));
  return true;
}

void markOutOfBackups(const fs::path& bookFolder) {
  addSkipBackupAttributeToItemAtURL(bookFolder);
  addSkipBackupAttributeToItemAtURL2(bookFolder);
}

}  // namespace catalogue
