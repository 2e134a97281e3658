/*
 * Keeps a local copy of the catalogue's hot keywords and reads it back. cacheAllKeywords streams
 * the answer into memory under a size cap, checks it with parseKeywordList and only then writes it
 * atomically to hotKeywordsPath. loadHotKeywords checks the kept file's size before reading it and
 * then runs it through the same parser, so a kept copy that breaks the bounds gives no keywords.
 */
#include "catalogue/HotKeywords.h"

#include <functional>

#include "catalogue/CatalogueAddress.h"
#include "catalogue/CatalogueFetch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace catalogue {

std::filesystem::path hotKeywordsPath() {
  return foundation::format("%@/Library/Caches/hotkeywords.plist", foundation::homeDirectory().string());
}

bool cacheAllKeywords() {
  std::string bytes;
  // The answer is given up as soon as it outgrows any keyword list.
  std::function<bool(std::string_view)> append = [&bytes](std::string_view piece) {
    // Because each accepted piece keeps the total at or under the limit, the subtraction never
    // wraps; with 1,048,000 bytes held, a 600-byte piece is refused, since only 576 bytes remain.
    if (piece.size() > kLargestKeywordDocument - bytes.size()) return false;
    bytes.append(piece);
    return true;
  };
  // The parsed list is thrown away and the raw bytes are written, so the copy is always a document
  // that parses.
  if (!fetchStreaming(hotKeywordsAddress(), append).succeeded() || !parseKeywordList(bytes)) return false;
  return foundation::writeFileAtomically(hotKeywordsPath(), bytes);
}

std::optional<std::vector<std::string>> parseKeywordList(std::string_view bytes) {
  if (bytes.size() > kLargestKeywordDocument) return std::nullopt;
  auto value = foundation::parsePropertyList(bytes);
  if (!value || !value->isArray() || value->asArray()->size() > kMostHotKeywords) return std::nullopt;
  std::vector<std::string> keywords;
  for (const auto& entry : *value->asArray()) {
    const std::string* keyword = entry.asString();
    // A single entry that is not a string or is longer than 256 bytes refuses the whole list, not
    // just that entry.
    if (!keyword || keyword->size() > kLongestHotKeyword) return std::nullopt;
    keywords.push_back(*keyword);
  }
  return keywords;
}

std::optional<std::vector<std::string>> loadHotKeywords() {
  std::error_code error;
  // The size is checked before anything is read, so an oversized file is never loaded; a missing
  // file sets the error and gives nothing.
  const auto size = std::filesystem::file_size(hotKeywordsPath(), error);
  if (error || size > kLargestKeywordDocument) return std::nullopt;
  auto bytes = foundation::readFile(hotKeywordsPath());
  if (!bytes) return std::nullopt;
  return parseKeywordList(*bytes);
}

}  // namespace catalogue
