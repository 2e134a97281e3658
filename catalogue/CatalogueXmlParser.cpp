/*
 * Wraps an Expat parser that streams a catalogue document: its start and end handlers track depth
 * and item count, and each `item` element's attribute array goes to the callback. feed may be
 * called any number of times, then finish once; after a failure or after finish, parse returns
 * false at once. A refusal stops Expat from inside a handler, so the XML_Parse in progress returns
 * an error status and parse records the failure.
 */
#include "catalogue/CatalogueXmlParser.h"

#include <expat.h>

#include <cstring>
#include <limits>

const char* ItemAttributes::find(std::string_view name) const {
  // Expat ends the array with a null name; a null array finds nothing, and the first pair with the
  // name wins.
  for (const char** p = pairs_; p && *p; p += 2) {
    if (name == *p) return p[1];
  }
  return nullptr;
}

CatalogueXmlParser::CatalogueXmlParser(std::string rootName, ItemCallback onItem)
    : rootName_(std::move(rootName)), onItem_(std::move(onItem)), parser_(XML_ParserCreate(nullptr)) {
  // With no parser every later parse returns false at once, so feed and finish both report
  // failure.
  if (!parser_) {
    failed_ = true;
    return;
  }
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &CatalogueXmlParser::startElement, &CatalogueXmlParser::endElement);
  XML_SetEntityDeclHandler(parser_, &CatalogueXmlParser::entityDeclaration);
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

CatalogueXmlParser::~CatalogueXmlParser() {
  if (parser_) XML_ParserFree(parser_);
}

void CatalogueXmlParser::refuse() {
  failed_ = true;
  XML_StopParser(parser_, XML_FALSE);
}

void CatalogueXmlParser::startElement(void* self, const char* name, const char** attributes) {
  auto* parser = static_cast<CatalogueXmlParser*>(self);
  if (parser->failed_) return;
  // Depth goes from 0 to 1 on the first start tag, so only that tag is compared:
  // "<list><item/></list>" with rootName "list" sets rootMatches_.
  if (parser->depth_++ == 0) parser->rootMatches_ = parser->rootName_ == name;
  // The root counts as depth 1, so the 65th nested element is refused.
  if (parser->depth_ > kMaxDepth) return parser->refuse();
  if (std::strcmp(name, "item") != 0) return;
  // The 100001st item is refused before its callback runs, so at most kMaxItems items reach
  // onItem_.
  if (++parser->items_ > kMaxItems) return parser->refuse();
  parser->onItem_(ItemAttributes(attributes));
}

void CatalogueXmlParser::endElement(void* self, const char* name) {
  auto* parser = static_cast<CatalogueXmlParser*>(self);
  // Only the root's end tag brings the depth back to 0.
  if (--parser->depth_ == 0) parser->rootClosed_ = true;
}

void CatalogueXmlParser::entityDeclaration(void* self, const char*, int, const char*, int, const char*, const char*,
                                           const char*, const char*) {
  auto* parser = static_cast<CatalogueXmlParser*>(self);
  // Any entity declaration, general or parameter, stops the parse.
  parser->refusedEntities_ = true;
  XML_StopParser(parser->parser_, XML_FALSE);
}

bool CatalogueXmlParser::parse(std::string_view bytes, bool isFinal) {
  if (failed_ || finished_) return false;
  // Expat takes an int length; feed oversized pieces in slices.
  constexpr std::size_t kSlice = std::numeric_limits<int>::max() / 2;
  // The body runs before the test, so an empty final piece still makes one call to XML_Parse.
  do {
    std::string_view slice = bytes.substr(0, kSlice);
    bytes.remove_prefix(slice.size());
    // Only the last slice of a final call is marked final to Expat.
    bool last = isFinal && bytes.empty();
    if (XML_Parse(parser_, slice.data(), static_cast<int>(slice.size()), last) != XML_STATUS_OK) {
      failed_ = true;
      return false;
    }
  } while (!bytes.empty());
  return true;
}

bool CatalogueXmlParser::feed(std::string_view bytes) { return parse(bytes, false); }

bool CatalogueXmlParser::finish() {
  bool ok = parse({}, true);
  // Set even after a failure, so no later feed reaches Expat.
  finished_ = true;
  return ok && rootMatches_ && rootClosed_;
}
