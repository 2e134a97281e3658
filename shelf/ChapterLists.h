#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shelf {

// A book's two chapter-list files: `spine.plist`, the chapter files in reading
// order relative to the book folder, and `spineTitle.plist`, their titles.
struct ChapterLists {
  std::vector<std::string> spine;
  std::vector<std::string> titles;
};

// Reads both files of a book folder. Both are UTF-8 text in one form, decided
// by `spine.plist` alone: an XML property list (its text starts with "<?xml"),
// or Base64 text of a property list encrypted with AES-256 and `key`.
// Nullopt when either file is missing or unreadable in that form, when the
// lists are empty, differ in length or hold anything but strings, or when a
// chapter path would leave the book folder.
std::optional<ChapterLists> readChapterLists(const std::filesystem::path& bookFolder, std::string_view key);

// A chapter path that stays inside its book folder: relative, no ".."
// component (with "/" or "\\" as separators, as archives may write either),
// no control characters.
bool isSafeChapterPath(std::string_view path);

}  // namespace shelf
