#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A bookmark as stored under "bookmarks_<title>": the text
// "<chapter title>-<page index>-<page count>-<chapter index>-<text size>".
struct BookmarkRecord {
  std::string chapterTitle;
  int32_t pageIndex = 0;
  int32_t pageCount = 0;
  int32_t chapterIndex = 0;
  int32_t textSize = 0;
  friend bool operator==(const BookmarkRecord&, const BookmarkRecord&) = default;

  std::string text() const;
  // Splits at the last four "-": the chapter title may itself hold "-".
  // nullopt when the text has fewer than four "-" or a number does not read.
  static std::optional<BookmarkRecord> parse(const std::string& text);
};

// Declared beside the record for what reads bookmarks as objects; bookmarks
// are stored and passed as their text.
struct BookMark {
  int32_t currentSpineIndex = 0;
  int32_t currentPageInSpineIndex = 0;
  int32_t pagesInCurrentSpineCount = 0;
  std::string dateStr;
};
