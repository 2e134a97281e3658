#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

typedef struct XML_ParserStruct* XML_Parser;

// The attributes of one `item` element, as the XML parser hands them over.
class ItemAttributes {
 public:
  explicit ItemAttributes(const char** pairs) : pairs_(pairs) {}
  // The value of the attribute, or nullptr when the element has none.
  const char* find(std::string_view name) const;

 private:
  const char** pairs_;  // name, value, name, value, ..., nullptr
};

// Streams one catalogue document: reports every `item` element, at any
// depth, by its attributes, and tells at the end whether the document was
// whole, well-formed and rooted in the expected element. Character data is
// ignored and nothing but the item callbacks is kept.
//
// The server is outside input: namespaces are off, no external entity is
// ever loaded, and a document that declares entities is refused outright,
// which shuts out expansion bombs. A document nested deeper than kMaxDepth
// elements or holding more than kMaxItems items is refused too, so that what
// a parse holds stays within a small multiple of the document.
class CatalogueXmlParser {
 public:
  static constexpr int kMaxDepth = 64;
  static constexpr std::size_t kMaxItems = 100000;

  using ItemCallback = std::function<void(const ItemAttributes&)>;

  CatalogueXmlParser(std::string rootName, ItemCallback onItem);
  ~CatalogueXmlParser();
  CatalogueXmlParser(const CatalogueXmlParser&) = delete;
  CatalogueXmlParser& operator=(const CatalogueXmlParser&) = delete;

  // Parses the next piece of the document; false once the document has failed.
  bool feed(std::string_view bytes);
  // Ends the document. True when it was well-formed and its root element,
  // named as expected, was closed.
  bool finish();

  bool failed() const { return failed_; }
  bool refusedEntities() const { return refusedEntities_; }

 private:
  static void startElement(void* self, const char* name, const char** attributes);
  static void endElement(void* self, const char* name);
  static void entityDeclaration(void* self, const char* name, int isParameterEntity, const char* value,
                                int valueLength, const char* base, const char* systemId, const char* publicId,
                                const char* notationName);
  bool parse(std::string_view bytes, bool isFinal);

  std::string rootName_;
  ItemCallback onItem_;
  XML_Parser parser_ = nullptr;
  void refuse();

  int depth_ = 0;
  std::size_t items_ = 0;
  bool rootMatches_ = false;
  bool rootClosed_ = false;
  bool failed_ = false;
  bool finished_ = false;
  bool refusedEntities_ = false;
};
