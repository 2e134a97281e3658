/*
 * Checks a binary property list before any parser sees it. The 32-byte trailer at the end gives
 * the offset width, the object count and where the offset table starts. Each table entry then
 * leads to an object, and for every string object the code finds where its characters lie and
 * refuses the whole document if any of them is NUL. Every read is bounds-checked, so truncated or
 * inconsistent input gives false and never reads past the end. Objects that are not strings are
 * passed over unparsed.
 */
#include "platform/foundation/BinaryPropertyListStrings.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace foundation {
namespace {

constexpr std::size_t kHeaderSize = 8;    // "bplist00"
constexpr std::size_t kTrailerSize = 32;  // sizes, object count, top object, table offset

enum Marker : std::uint8_t {
  kInteger = 0x1,
  kAsciiString = 0x5,
  kUtf16String = 0x6,
  kUtf8String = 0x7,
};

// Reads a big-endian unsigned number of `width` bytes at `at`.
std::optional<std::uint64_t> readNumber(std::string_view bytes, std::size_t at, std::size_t width) {
  // A width outside 1..8 is refused. The end check subtracts rather than adds, so `at + width`
  // cannot overflow.
  if (width == 0 || width > 8 || at > bytes.size() || bytes.size() - at < width) return std::nullopt;
  std::uint64_t value = 0;
  // Big-endian: each new byte shifts the earlier ones up, so bytes 0x01 0x02 at width 2 give
  // 0x0102, which is 258.
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

struct StringSpan {
  std::size_t start = 0;
  std::size_t length = 0;  // in bytes
};

// Where the characters of the string object at `at` lie. A count of 15 or
// more follows the marker as an integer object.
std::optional<StringSpan> stringSpan(std::string_view bytes, std::size_t at, std::size_t end) {
  // Callers keep `at` below `end`. The high nibble is the object kind and the low nibble the
  // count, where 15 means the count follows.
  const auto marker = static_cast<std::uint8_t>(bytes[at]);
  const std::uint8_t kind = marker >> 4;
  std::uint64_t count = marker & 0x0f;
  std::size_t start = at + 1;
  if (count == 0x0f) {
    if (start >= end) return std::nullopt;
    const auto countMarker = static_cast<std::uint8_t>(bytes[start]);
    if ((countMarker >> 4) != kInteger) return std::nullopt;
    // The low nibble of the integer marker is a power of two: 0 gives width 1 and 3 gives width 8.
    // Larger nibbles give widths that readNumber refuses.
    const std::size_t width = std::size_t{1} << (countMarker & 0x0f);
    // Cutting the bytes at `end` keeps the count from being read out of the offset table or
    // trailer.
    auto read = readNumber(bytes.substr(0, end), start + 1, width);
    if (!read) return std::nullopt;
    count = *read;
    start += 1 + width;
  }
  // UTF-16 counts are in 16-bit units, so a count of 3 spans 6 bytes. ASCII and UTF-8 counts are
  // in bytes.
  const std::uint64_t unit = kind == kUtf16String ? 2 : 1;
  // Dividing rather than multiplying keeps a huge count from overflowing. With 10 bytes left, a
  // UTF-16 count of 6 is refused because 6 > 5.
  if (start > end || count > (end - start) / unit) return std::nullopt;
  return StringSpan{start, static_cast<std::size_t>(count * unit)};
}

bool holdsNul(std::string_view characters, bool utf16) {
  if (!utf16) return characters.find('\0') != std::string_view::npos;
  // Only aligned 16-bit units are checked, so the bytes 41 00 00 42 hold no NUL.
  for (std::size_t i = 0; i + 1 < characters.size(); i += 2)
    if (characters[i] == '\0' && characters[i + 1] == '\0') return true;
  return false;
}

}  // namespace

bool binaryPropertyListStringsAreWhole(std::string_view bytes) {
  // Anything shorter than header plus trailer, 39 bytes or fewer, cannot hold a table.
  if (bytes.size() < kHeaderSize + kTrailerSize) return false;
  const std::size_t trailer = bytes.size() - kTrailerSize;
  const std::size_t offsetWidth = static_cast<std::uint8_t>(bytes[trailer + 6]);
  const auto objectCount = readNumber(bytes, trailer + 8, 8);
  const auto tableOffset = readNumber(bytes, trailer + 24, 8);
  if (!objectCount || !tableOffset || offsetWidth == 0 || offsetWidth > 8) return false;
  // The table must start after the header and no later than the trailer.
  if (*tableOffset < kHeaderSize || *tableOffset > trailer) return false;
  // Every entry must fit between table and trailer. The division keeps a huge count from
  // overflowing.
  if (*objectCount > (trailer - *tableOffset) / offsetWidth) return false;
  // Objects lie between the header and the offset table.
  const auto objectsEnd = static_cast<std::size_t>(*tableOffset);
  for (std::uint64_t i = 0; i < *objectCount; ++i) {
    const auto at = readNumber(bytes, static_cast<std::size_t>(*tableOffset + i * offsetWidth), offsetWidth);
    // An object offset must fall between the header and the table, so the marker byte read next
    // lies inside the bytes.
    if (!at || *at < kHeaderSize || *at >= objectsEnd) return false;
    const std::uint8_t kind = static_cast<std::uint8_t>(bytes[*at]) >> 4;
    if (kind != kAsciiString && kind != kUtf16String && kind != kUtf8String) continue;
    const auto span = stringSpan(bytes, static_cast<std::size_t>(*at), objectsEnd);
    if (!span || holdsNul(bytes.substr(span->start, span->length), kind == kUtf16String)) return false;
  }
  return true;
}

}  // namespace foundation
