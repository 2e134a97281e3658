/*
 * Renders the catalogue's XML documents from item records. Each document is an XML declaration and
 * one root element holding an empty "item" element per record. All values go into escaped
 * double-quoted attributes, in a fixed attribute order. Also provides the value encryption used
 * for the encrypted attributes and percent-escaping for addresses built by the catalogue.
 */
#include "tools/catalogue/CatalogueDocuments.h"

#include <cstdio>

#include "components/Aes256.h"
#include "components/Base64Codec.h"

namespace {

constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Appends ` name="value"` with the value escaped. Attribute names are written as given.
void appendAttribute(std::string& out, const char* name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += escapeAttribute(value);
  out += '"';
}

// With no items, a "tag" document is the declaration followed by "<tag>\n</tag>\n".
std::string document(const char* root, const std::string& items) {
  std::string out = kXmlDeclaration;
  out += '<';
  out += root;
  out += ">\n";
  out += items;
  out += "</";
  out += root;
  out += ">\n";
  return out;
}

}  // namespace

std::string escapeAttribute(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default:
        // Other control characters cannot stand in XML 1.0 at all.
        if (static_cast<unsigned char>(c) >= 0x20 || c < 0) out += c;
    }
  }
  return out;
}

std::string bookListDocument(const std::vector<BookListItem>& items) {
  std::string body;
  for (const auto& item : items) {
    body += "  <item";
    appendAttribute(body, "id", item.id);
    appendAttribute(body, "url", item.url);
    appendAttribute(body, "des", item.des);
    appendAttribute(body, "image", item.image);
    appendAttribute(body, "author", item.author);
    appendAttribute(body, "name", item.name);
    body += "/>\n";
  }
  return document("book", body);
}

std::string topicsDocument(const std::vector<TopicItem>& items) {
  std::string body;
  for (const auto& item : items) {
    body += "  <item";
    appendAttribute(body, "id", item.id);
    appendAttribute(body, "name", item.name);
    body += "/>\n";
  }
  return document("zt", body);
}

std::string tagsDocument(const std::vector<TagItem>& items) {
  std::string body;
  for (const auto& item : items) {
    body += "  <item";
    appendAttribute(body, "name", item.name);
    appendAttribute(body, "url", item.url);
    body += "/>\n";
  }
  return document("tag", body);
}

std::string encryptValue(std::string_view plain, std::string_view key) {
  auto encrypted = AES256EncryptWithKey(plain, key);
  // If encryption fails, the attribute gets an empty value rather than the plain text.
  return encrypted ? Base64Codec::encodeBase64(*encrypted) : std::string();
}

std::string percentEscape(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      // "a b" becomes "a%20b". A three-byte UTF-8 character becomes three %XX groups. The buffer
      // holds '%', two hex digits and the terminator.
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}
