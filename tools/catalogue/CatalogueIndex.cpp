/*
 * Serializes the catalogue index to JSON and reads it back, then answers tag and keyword queries
 * from it. `toJson` and `fromJson` use the same field names. `fromJson` rejects the whole index on
 * any malformed book, but reads missing or non-string texts as empty. Queries return the stored,
 * already encrypted list items in index order.
 */
#include "tools/catalogue/CatalogueIndex.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tools/catalogue/CatalogueSource.h"

using nlohmann::json;

namespace {

// Only ASCII A to Z are lowered. Other bytes, including UTF-8 sequences, stay as they are, so
// non-ASCII text matches only exactly.
std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The needle must already be lowered. Only the haystack is lowered here.
bool contains(std::string_view haystack, std::string_view loweredNeedle) {
  return asciiLower(haystack).find(loweredNeedle) != std::string::npos;
}

// A missing key or a non-string value both read as "".
std::string text(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string CatalogueIndex::toJson() const {
  json list = json::array();
  for (const auto& book : books) {
    list.push_back({{"title", book.title},
                    {"author", book.author},
                    {"description", book.description},
                    {"tags", book.tags},
                    {"item",
                     {{"id", book.item.id},
                      {"url", book.item.url},
                      {"des", book.item.des},
                      {"image", book.item.image},
                      {"author", book.item.author},
                      {"name", book.item.name}}}});
  }
  // Indented by two spaces with a trailing newline.
  return json{{"basePath", basePath}, {"books", list}}.dump(2) + "\n";
}

std::optional<CatalogueIndex> CatalogueIndex::fromJson(std::string_view bytes, std::string& error) {
  // Without exceptions, bad JSON parses to a discarded value, which is not an object and so hits
  // the error below.
  json doc = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object() || !doc.contains("books") || !doc["books"].is_array()) {
    error = "the catalogue index is not a JSON object with a list of books";
    return std::nullopt;
  }
  CatalogueIndex index;
  index.basePath = text(doc, "basePath");
  // A missing basePath reads as "" and goes through the same check.
  if (!isPlainIdentifier(index.basePath)) {
    error = "the catalogue index names no plain base folder";
    return std::nullopt;
  }
  for (const auto& entry : doc["books"]) {
    // One entry without an object "item" rejects the whole index.
    if (!entry.is_object() || !entry.contains("item") || !entry["item"].is_object()) {
      error = "a book of the catalogue index has no list item";
      return std::nullopt;
    }
    IndexedBook book;
    book.title = text(entry, "title");
    book.author = text(entry, "author");
    book.description = text(entry, "description");
    if (auto tags = entry.find("tags"); tags != entry.end() && tags->is_array())
      for (const auto& tag : *tags)
        if (tag.is_string()) book.tags.push_back(tag.get<std::string>());
    const json& item = entry["item"];
    book.item = {text(item, "id"),    text(item, "url"),    text(item, "des"),
                 text(item, "image"), text(item, "author"), text(item, "name")};
    index.books.push_back(std::move(book));
  }
  return index;
}

std::vector<BookListItem> CatalogueIndex::booksWithTag(std::string_view tag) const {
  std::vector<BookListItem> found;
  for (const auto& book : books)
    if (std::find(book.tags.begin(), book.tags.end(), tag) != book.tags.end()) found.push_back(book.item);
  return found;
}

std::vector<BookListItem> CatalogueIndex::booksMatching(std::string_view keyword) const {
  std::vector<BookListItem> found;
  // Without this check an empty needle would be found in every text.
  if (keyword.empty()) return found;
  const std::string needle = asciiLower(keyword);
  for (const auto& book : books)
    if (contains(book.title, needle) || contains(book.author, needle) || contains(book.description, needle))
      found.push_back(book.item);
  return found;
}
