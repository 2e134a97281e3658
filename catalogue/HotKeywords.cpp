#include "catalogue/HotKeywords.h"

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
  auto bytes = fetchBody(hotKeywordsAddress());
  if (!bytes || !parseKeywordList(*bytes)) return false;
  return foundation::writeFileAtomically(hotKeywordsPath(), *bytes);
}

std::optional<std::vector<std::string>> parseKeywordList(std::string_view bytes) {
  auto value = foundation::parsePropertyList(bytes);
  if (!value || !value->isArray()) return std::nullopt;
  std::vector<std::string> keywords;
  for (const auto& entry : *value->asArray()) {
    const std::string* keyword = entry.asString();
    if (!keyword) return std::nullopt;
    keywords.push_back(*keyword);
  }
  return keywords;
}

std::optional<std::vector<std::string>> loadHotKeywords() {
  auto bytes = foundation::readFile(hotKeywordsPath());
  if (!bytes) return std::nullopt;
  return parseKeywordList(*bytes);
}

}  // namespace catalogue
