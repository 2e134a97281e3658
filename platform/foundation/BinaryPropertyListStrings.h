#pragma once
#include <string_view>

namespace foundation {

// True when `bytes` are a binary property list whose object table can be read
// and none of whose strings (keys included) holds a NUL character.
//
// The property-list library keeps a string's length but hands it out as a C
// string, and stops the process when the two disagree; a document with such a
// string is malformed for us, so it is refused before the library is asked.
bool binaryPropertyListStringsAreWhole(std::string_view bytes);

}  // namespace foundation
