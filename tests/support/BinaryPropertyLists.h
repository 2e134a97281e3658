#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Binary property lists written byte by byte, for documents no writer would
// make: strings holding a NUL, in both string kinds the format has.
namespace testsupport::bplist {

// A string object: ASCII bytes, or UTF-16 (big-endian) when `utf16` is set.
std::string string(std::u16string_view characters, bool utf16);
// An array or a dictionary of one key and value, whose objects are numbered
// as `document` numbers them (the container is object 0).
std::string arrayOf(std::uint8_t firstItem, std::uint8_t count);
std::string dictionaryOf(std::uint8_t key, std::uint8_t value);
// "bplist00", the objects, the offset table and the trailer; object 0 is the top.
std::string document(const std::vector<std::string>& objects);

// ["x\0y"] with the string in UTF-16: the smallest document that stopped the process.
std::string listWithNulString();
// {"a\0b": "x"} with the key in UTF-16.
std::string dictionaryWithNulKey();

}  // namespace testsupport::bplist
