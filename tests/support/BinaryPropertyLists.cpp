/*
 * Writes binary property lists byte by byte. marker puts an object's kind in the high four bits of
 * its first byte and a count in the low four, and the object builders start from it. document
 * places the objects after the header, noting each one's offset, then adds a table of two-byte
 * offsets and the trailer. References are one byte each, so an object's number is its index in the
 * vector given to document.
 */
#include "tests/support/BinaryPropertyLists.h"

using namespace std::literals;

namespace testsupport::bplist {
namespace {

void appendBigEndian(std::string& out, std::uint64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A marker with a count; 15 and more go in an integer object after it.
std::string marker(std::uint8_t kind, std::size_t count) {
  std::string out;
  if (count < 15) {
    out.push_back(static_cast<char>((kind << 4) | count));
  } else {
    // A count of 15 or more sets the low four bits to 0x0f and follows with a two-byte integer
    // object: 20 ASCII characters give 0x5F, 0x11, 0x00, 0x14.
    out.push_back(static_cast<char>((kind << 4) | 0x0f));
    out.push_back(static_cast<char>(0x11));  // a two-byte integer
    appendBigEndian(out, count, 2);
  }
  return out;
}

}  // namespace

std::string string(std::u16string_view characters, bool utf16) {
  std::string out = marker(utf16 ? 0x6 : 0x5, characters.size());
  for (char16_t c : characters) {
    if (utf16) appendBigEndian(out, c, 2);
    else out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string arrayOf(std::uint8_t firstItem, std::uint8_t count) {
  std::string out = marker(0xA, count);
  for (std::uint8_t i = 0; i < count; ++i) out.push_back(static_cast<char>(firstItem + i));
  return out;
}

std::string dictionaryOf(std::uint8_t key, std::uint8_t value) {
  return std::string{static_cast<char>(0xD1), static_cast<char>(key), static_cast<char>(value)};
}

std::string document(const std::vector<std::string>& objects) {
  std::string out = "bplist00";
  std::vector<std::size_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(out.size());
    out += object;
  }
  const std::size_t table = out.size();
  for (std::size_t offset : offsets) appendBigEndian(out, offset, 2);
  out.append(6, '\0');
  out.push_back(2);  // bytes per offset
  out.push_back(1);  // bytes per object reference
  appendBigEndian(out, objects.size(), 8);
  // Object 0 is the top object.
  appendBigEndian(out, 0, 8);
  appendBigEndian(out, table, 8);
  return out;
}

// The sv literal keeps the NUL, so the string has three units. The array takes offsets 8 and 9,
// the string starts at 10 and is seven bytes long, so the offset table starts at 17.
std::string listWithNulString() { return document({arrayOf(1, 1), string(u"x\0y"sv, true)}); }

std::string dictionaryWithNulKey() { return document({dictionaryOf(1, 2), string(u"a\0b"sv, true), string(u"x"sv, false)}); }

}  // namespace testsupport::bplist
