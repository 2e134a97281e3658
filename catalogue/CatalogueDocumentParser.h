#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/CatalogueRecords.h"
#include "catalogue/CatalogueXmlParser.h"

// Turns one catalogue document, fed in pieces as it arrives, into its list of
// records: a book list (root "book"), all topics ("zt") or all tags ("tag").
// Each parse fills a list of its own, and hands it over only whole: a
// document that is cut off, not well-formed or of another kind gives nothing.
template <typename Record>
class CatalogueDocumentParser {
 public:
  using List = std::vector<std::shared_ptr<Record>>;

  explicit CatalogueDocumentParser(catalogue::ParseContext context = catalogue::ParseContext::current());

  bool feed(std::string_view bytes) { return xml_.feed(bytes); }
  std::optional<List> finish();

  static std::optional<List> parse(std::string_view document,
                                   catalogue::ParseContext context = catalogue::ParseContext::current());

 private:
  void addItem(const ItemAttributes& item);

  catalogue::ParseContext context_;
  catalogue::AttributeDecryptor decryptor_;
  List records_;
  CatalogueXmlParser xml_;
};

extern template class CatalogueDocumentParser<CityBook>;
extern template class CatalogueDocumentParser<ZhuanTi>;
extern template class CatalogueDocumentParser<Tag>;

using BookListParser = CatalogueDocumentParser<CityBook>;
using TopicsParser = CatalogueDocumentParser<ZhuanTi>;
using TagsParser = CatalogueDocumentParser<Tag>;
