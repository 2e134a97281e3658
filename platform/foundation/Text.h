#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text is UTF-8 in memory; where the application counts characters (page
// sizes, cuts, ranges) it counts UTF-16 code units, through these helpers.
namespace foundation::text {

bool isValidUtf8(std::string_view s);
// Replaces every ill-formed sequence with U+FFFD.
std::string sanitizeUtf8(std::string_view s);

// Length in UTF-16 code units of valid UTF-8 text.
std::size_t utf16Length(std::string_view utf8);
// The UTF-8 byte offset of a UTF-16 offset; an offset inside a surrogate pair
// or past the end is moved back to the code point's start or clamped to the end.
std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset);
std::size_t utf16Offset(std::string_view utf8, std::size_t utf8Offset);

// The first `units` UTF-16 code units of the text, one fewer when the cut
// would fall inside a surrogate pair.
std::string prefixUtf16(std::string_view utf8, std::size_t units);

// Appends the UTF-8 form of a Unicode scalar value (not a surrogate, at most U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// The byte length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t sequenceLength(unsigned char lead);

}  // namespace foundation::text
