#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace catalogue {

// Where downloaded books live. Titles come from outside: callers check them
// with foundation::isSafePathComponent before building any of these paths.

// A download's archive while it is written, in the caches folder: a name
// that holds no ".zip", so no unpacking takes it half written.
inline constexpr std::string_view kDownloadTemporaryPrefix = ".download-";

// "<home>/Library/Caches/books": one folder per downloaded book.
std::filesystem::path booksFolder();
// "<home>/Library/Caches/books/<title>".
std::filesystem::path bookFolder(const std::string& title);
// "<home>/Library/Caches/<title>.zip": a downloaded archive waiting to be unpacked.
std::filesystem::path archivePath(const std::string& title);

// Makes the books folder when it is missing and marks it to be kept out of
// backups; a books folder that exists is left as it is.
void makeBooksFolder();

// Moves every book folder of "<home>/Documents/books" into the books folder
// where no book of that name is yet; a failed move is logged
// ("can not move <from> to <to> because: <reason>") and the book stays.
void copyDocumentsToCaches();

// The title of an archive's file name: the name less a final ".zip" in any
// letter case; empty for any other name.
std::string archiveTitle(std::string_view fileName);

}  // namespace catalogue
