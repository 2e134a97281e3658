#pragma once

namespace catalogue {

// The store keys of the book the shelf opens next: the catalogue's screens
// write them when a downloaded book is to be read; the shelf reads and clears them.
inline constexpr const char* kCurrentBookKey = "currentBook";
inline constexpr const char* kFromDownloadKey = "fromDownload";

}  // namespace catalogue
