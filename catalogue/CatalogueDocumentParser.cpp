/*
 * Specialises one generic parser to the three catalogue document kinds. Each DocumentKind gives
 * the root element name and the record factory; only the book kind uses both the context and the
 * decryptor. The XML parser calls addItem for each item under that root, and finish hands the list
 * over only when the XML parser accepts the whole document. The explicit instantiations at the end
 * match the extern declarations in the header.
 */
#include "catalogue/CatalogueDocumentParser.h"

namespace {

template <typename Record>
struct DocumentKind;

template <>
struct DocumentKind<CityBook> {
  static constexpr const char* root = "book";
  static auto make(const ItemAttributes& item, const catalogue::ParseContext& c, catalogue::AttributeDecryptor& d) {
    return catalogue::makeCityBook(item, c, d);
  }
};

template <>
struct DocumentKind<ZhuanTi> {
  static constexpr const char* root = "zt";
  static auto make(const ItemAttributes& item, const catalogue::ParseContext&, catalogue::AttributeDecryptor&) {
    return catalogue::makeZhuanTi(item);
  }
};

template <>
struct DocumentKind<Tag> {
  static constexpr const char* root = "tag";
  static auto make(const ItemAttributes& item, const catalogue::ParseContext&, catalogue::AttributeDecryptor& d) {
    return catalogue::makeTag(item, d);
  }
};

}  // namespace

template <typename Record>
CatalogueDocumentParser<Record>::CatalogueDocumentParser(catalogue::ParseContext context)
    : context_(std::move(context)),
      decryptor_(context_.catalogueKey),
      xml_(DocumentKind<Record>::root, [this](const ItemAttributes& item) { addItem(item); }) {}

template <typename Record>
void CatalogueDocumentParser<Record>::addItem(const ItemAttributes& item) {
  records_.push_back(DocumentKind<Record>::make(item, context_, decryptor_));
}

template <typename Record>
auto CatalogueDocumentParser<Record>::finish() -> std::optional<List> {
  // A failed finish drops the records gathered so far, so a cut-off document yields no partial
  // list.
  if (!xml_.finish()) return std::nullopt;
  return std::move(records_);
}

template <typename Record>
auto CatalogueDocumentParser<Record>::parse(std::string_view document, catalogue::ParseContext context)
    -> std::optional<List> {
  CatalogueDocumentParser parser(std::move(context));
  parser.feed(document);
  return parser.finish();
}

template class CatalogueDocumentParser<CityBook>;
template class CatalogueDocumentParser<ZhuanTi>;
template class CatalogueDocumentParser<Tag>;
