#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue/CatalogueDocuments.h"

// What the server needs to answer the tag and search scripts: each book's
// plain texts to match against and its list item already encrypted, so that
// serving never needs the catalogue key. Written by the build as index.json.
struct IndexedBook {
  std::string title;
  std::string author;
  std::string description;
  std::vector<std::string> tags;
  BookListItem item;
};

struct CatalogueIndex {
  // The folder under the served root that the base URL names.
  std::string basePath = "tovrelle";
  // In the order of the newest list; answers keep it.
  std::vector<IndexedBook> books;

  std::string toJson() const;
  static std::optional<CatalogueIndex> fromJson(std::string_view json, std::string& error);

  // Books carrying exactly this tag.
  std::vector<BookListItem> booksWithTag(std::string_view tag) const;
  // Books whose title, author or description contains the keyword; ASCII
  // letters match in either case. An empty keyword matches nothing.
  std::vector<BookListItem> booksMatching(std::string_view keyword) const;
};
