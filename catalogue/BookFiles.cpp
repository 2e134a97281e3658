/*
 * Builds the paths of downloaded books and their archives under the caches folder, rebuilt from
 * foundation::cachesDirectory at each call, and moves books left in the documents folder into the
 * books folder. makeBooksFolder runs before any move so that the renames have a target folder.
 * archiveTitle maps a file name in the caches folder back to the title these paths are built from.
 */
#include "catalogue/BookFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <strings.h>

#include <cerrno>
#include <cstring>

#include "catalogue/BackupExclusion.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace catalogue {

std::filesystem::path booksFolder() { return foundation::cachesDirectory() / "books"; }

std::filesystem::path bookFolder(const std::string& title) { return booksFolder() / title; }

std::filesystem::path archivePath(const std::string& title) { return foundation::cachesDirectory() / (title + ".zip"); }

void makeBooksFolder() {
  const std::filesystem::path books = booksFolder();
  // Marks are set only when the folder is made here; an existing folder is returned from
  // untouched.
  if (foundation::isFolder(books)) return;
  foundation::makeFolders(books);
  addSkipBackupAttributeToItemAtURL(books);
  addSkipBackupAttributeToItemAtURL2(books);
}

void copyDocumentsToCaches() {
  const std::filesystem::path documentsBooks = foundation::documentsDirectory() / "books";
  const auto names = foundation::listFolder(documentsBooks);
  // With nothing to move, the books folder is not created either.
  if (!names || names->empty()) return;
  makeBooksFolder();
  for (const auto& name : *names) {
    const std::filesystem::path from = documentsBooks / name, to = bookFolder(name);
    // In one step, so a book unpacked meanwhile under that name is never replaced.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      markOutOfBackups(to);
      continue;
    }
    // errno is saved at once, before the logging calls below can change it.
    const int error = errno;
    // A book of that name already in the books folder stays, and the documents copy stays where it
    // was, with no log.
    if (error == EEXIST) continue;
    foundation::logWarning(
        foundation::format("can not move %@ to %@ because: %@", from.string(), to.string(), std::strerror(error)));
  }
}

std::string archiveTitle(std::string_view fileName) {
  constexpr std::string_view kExtension = ".zip";
  // A name of exactly ".zip" or shorter gives no title, so a match never yields an empty title;
  // "Tale.ZIP" gives "Tale".
  if (fileName.size() <= kExtension.size()) return {};
  std::string_view extension = fileName.substr(fileName.size() - kExtension.size());
  if (::strncasecmp(extension.data(), kExtension.data(), kExtension.size()) != 0) return {};
  return std::string(fileName.substr(0, fileName.size() - kExtension.size()));
}

}  // namespace catalogue
