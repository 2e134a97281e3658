// Bookmark records: any stored text reads as a record or as nothing, and a
// record read writes back to a text that reads as the same record.
#include "fuzz/FuzzSupport.h"
#include "reader/BookMark.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzzsupport::bytesOf(data, size));
  const auto record = BookmarkRecord::parse(text);
  if (!record) return 0;
  fuzzsupport::expect(BookmarkRecord::parse(record->text()) == record, "a record writes back to itself");
  return 0;
}
