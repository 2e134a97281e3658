#pragma once

#include "catalogue/BookToOpenKeys.h"

// Store keys of the shelf.
namespace shelf {

// Titles of the built-in books the user hid or deleted (an array of strings).
inline constexpr const char* kDeletedBooksKey = "deletedBooks";
// The shelf's current category; absent means every book.
inline constexpr const char* kCurrentCategoryKey = "currcat";
// The book the shelf opens the next time it is shown, when fromDownload is set.
using catalogue::kCurrentBookKey;
using catalogue::kFromDownloadKey;

// The two categories that have no file.
inline constexpr const char* kAllCategory = "全部";
inline constexpr const char* kUncategorised = "未分类";

}  // namespace shelf
