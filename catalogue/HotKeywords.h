#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The catalogue's hot keywords, kept as a byte-for-byte copy of the server's
// "hotkeywords.xml" (a property list whose root is an array of strings).
namespace catalogue {

// A keyword list is a few dozen short search texts; one far beyond these
// bounds is refused whole (the kept copy stays), so a hostile answer can
// neither fill memory while it is read nor swamp the search screen.
inline constexpr std::size_t kLargestKeywordDocument = 1u << 20;
inline constexpr std::size_t kMostHotKeywords = 1000;
inline constexpr std::size_t kLongestHotKeyword = 256;  // bytes of UTF-8

// "<home>/Library/Caches/hotkeywords.plist"
std::filesystem::path hotKeywordsPath();

// Fetches the hot keywords (blocking; run it on a worker) and replaces the
// kept copy, atomically, only with a 2xx answer that is an array of strings:
// an error page or a cut-off answer never wipes the keywords the user has.
// True when the copy was replaced.
bool cacheAllKeywords();

// The keywords of a property list whose root is an array of strings, within
// the bounds above.
std::optional<std::vector<std::string>> parseKeywordList(std::string_view bytes);
// The kept keywords, or nothing when there is no readable copy.
std::optional<std::vector<std::string>> loadHotKeywords();

}  // namespace catalogue
