// Property lists, XML and binary: no input stops the process, and what is
// read is written back, in either form, and read again unchanged (XML
// keeps dates to the second).
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foundation;
  const auto value = parsePropertyList(fuzzsupport::bytesOf(data, size));
  if (!value) return 0;
  const auto fromXml = parsePropertyList(propertyListToXml(*value));
  fuzzsupport::expect(fromXml && fuzzsupport::sameAfterWrite(*value, *fromXml), "what was read reads back the same from XML");
  const auto fromBinary = parsePropertyList(propertyListToBinary(*value));
  fuzzsupport::expect(fromBinary && fuzzsupport::sameAfterWrite(*value, *fromBinary),
                      "what was read reads back the same from binary");
  return 0;
}
