/*
 * Builds catalogue addresses as strings: the base URL, then either the "xml/" document folder with
 * a fixed file name, or a script with one query value. Every caller-supplied piece goes through
 * percentEscape; the fixed file names are used as they are.
 */
#include "catalogue/CatalogueAddress.h"

#include "components/UsageAnalytics.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Format.h"

namespace catalogue {
namespace {

constexpr const char* kDocumentFolder = "xml/";

std::string documentAddress(const char* fileName) {
  return foundation::format("%@%@%@", baseURL(), kDocumentFolder, fileName);
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string baseURL() {
  if (auto online = UsageAnalytics::onlineParameter(kBaseURLParameter)) return *online;
  return foundation::Config::string("catalogueBaseURL", "");
}

std::string newestBooksAddress() { return documentAddress("zuixin.xml"); }
std::string allTopicsAddress() { return documentAddress("allzt.xml"); }
std::string allTagsAddress() { return documentAddress("alltag.xml"); }
std::string hotKeywordsAddress() { return documentAddress("hotkeywords.xml"); }

std::string topicBooksAddress(std::string_view zid) {
  // The topic id lands in the file name: zid "12" gives "<base>xml/zt12.xml".
  return foundation::format("%@%@zt%@.xml", baseURL(), kDocumentFolder, percentEscape(zid));
}

std::string tagBooksAddress(std::string_view tagName) {
  return foundation::format("%@tags.php?tag=%@", baseURL(), percentEscape(tagName));
}

std::string searchAddress(std::string_view keyword) {
  return foundation::format("%@search.php?keyword=%@", baseURL(), percentEscape(keyword));
}

std::string percentEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three bytes per input byte covers the worst case, where every byte is escaped.
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      // Each other byte becomes three characters, high nibble then low: a space, 0x20, becomes
      // "%20".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace catalogue
