/*
 * Converts a bookmark to and from its dash-joined text; parse reads from the right, so a title
 * that contains dashes survives.
 */
#include "reader/BookMark.h"

#include <charconv>

#include "platform/foundation/Format.h"

std::string BookmarkRecord::text() const {
  return foundation::format("%@-%d-%d-%d-%d", chapterTitle, pageIndex, pageCount, chapterIndex, textSize);
}

std::optional<BookmarkRecord> BookmarkRecord::parse(const std::string& text) {
  // Read the four numbers from the end; what lies before them is the title.
  int32_t numbers[4];
  size_t end = text.size();
  // Example: "Part-One-3-20-5-17" fills numbers[3] down to numbers[0] with 17, 5, 20, 3, leaving
  // end at the dash after "Part-One", the title.
  for (int i = 3; i >= 0; --i) {
    if (end == 0) return std::nullopt;
    const size_t dash = text.rfind('-', end - 1);
    if (dash == std::string::npos) return std::nullopt;
    const char* first = text.data() + dash + 1;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, numbers[i]);
    // An empty field, a value outside int32_t or anything after the digits rejects the whole text.
    if (first == last || ec != std::errc() || ptr != last) return std::nullopt;
    end = dash;
  }
  BookmarkRecord r;
  r.chapterTitle = text.substr(0, end);
  r.pageIndex = numbers[0];
  r.pageCount = numbers[1];
  r.chapterIndex = numbers[2];
  r.textSize = numbers[3];
  return r;
}
