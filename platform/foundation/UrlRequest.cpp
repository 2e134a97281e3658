/*
 * Provides case-insensitive header lookup and the http/https check that gates every fetch.
 */
#include "platform/foundation/UrlRequest.h"

#include <algorithm>
#include <cctype>

namespace foundation {
namespace {

// The char goes through unsigned char because passing a negative value to tolower is undefined.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator form of equal makes strings of different lengths compare unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<std::string> UrlResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // The first match in arrival order wins, so a repeated header returns its earliest value.
    if (equalIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

bool isWebAddress(std::string_view url) {
  return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://");
}

}  // namespace foundation
