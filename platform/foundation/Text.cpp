/*
 * Converts and measures text between UTF-8 and UTF-16, and checks or repairs UTF-8. decode is the
 * strict reader shared by sanitizeUtf8 and toUtf16, and appendUtf8 is the writer shared by
 * sanitizeUtf8 and toUtf8. isValidUtf8 checks byte ranges without building code points. The length
 * and offset helpers count a four-byte sequence as two UTF-16 units and every other sequence as
 * one, stepping with sequenceLength rather than validating again.
 */
#include "platform/foundation/Text.h"

#include <cstdint>
#include <cstring>

namespace foundation::text {
namespace {

// Decodes one code point at s[i]; returns its byte length, 0 when ill-formed.
std::size_t decode(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  // The lead's top bits pick the length and which payload bits are kept: 110xxxxx means 2 bytes,
  // 1110xxxx means 3 and 11110xxx means 4. min is the smallest value that needs that length, so
  // overlong forms can be caught.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    // A continuation byte or 0xF8 to 0xFF cannot start a sequence.
    return 0;
  }
  // A sequence cut off by the end of the text is ill-formed.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // For example, C0 80 decodes to 0, which is below 0x80 and so an overlong form. ED A0 80 decodes
  // to U+D800, a surrogate. Both are refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

// For example, U+20AC falls in the three-byte range and is written as E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // Stray continuation bytes and invalid leads count as one byte, so callers stepping through text
  // always advance.
  return 1;
}

bool isValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* const end = p + s.size();
  while (p < end) {
    const unsigned lead = *p;
    if (lead < 0x80) {
      // Runs of ASCII eight bytes at a time.
      ++p;
      std::uint64_t word;
      while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) p += 8;
      continue;
    }
    // 0x80 to 0xC1 are continuation bytes or overlong two-byte leads, and leads of 0xF5 and above
    // would exceed U+10FFFF.
    const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || static_cast<std::size_t>(end - p) < length) return false;
    // Reading p[1] stays in range because the length check above has guaranteed at least two
    // bytes.
    const unsigned second = p[1];
    if ((second & 0xC0) != 0x80) return false;
    if (length >= 3 && (p[2] & 0xC0) != 0x80) return false;
    if (length == 4 && (p[3] & 0xC0) != 0x80) return false;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
      return false;
    p += length;
  }
  return true;
}

std::string sanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char32_t cp;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = decode(s, i, cp);
    if (n == 0) {
      appendUtf8(out, 0xFFFD);
      // Only one byte is skipped, and the next byte is retried as a lead. So a truncated E2 82 at
      // the end becomes two U+FFFD.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::size_t utf16Length(std::string_view utf8) {
  // Every byte but a continuation byte (10xxxxxx) starts a unit, and a
  // four-byte lead (11110xxx and up) two: counted eight bytes at a time.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const char* p = utf8.data();
  std::size_t left = utf8.size();
  std::size_t units = 0;
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // Shifting left by one moves each byte's bit 6 into its bit 7. A byte counts as a continuation
    // byte when bit 7 is set and bit 6 is clear, that is, 10xxxxxx. Bits carried across byte edges
    // land in masked-off positions.
    const std::uint64_t continuation = word & ~(word << 1) & kHighBits;
    // Bits 7 to 4 all set means the byte is 0xF0 or above. For example, F0 9F 98 80 has one lead
    // plus one four-byte lead and three continuations, giving 2 units.
    const std::uint64_t fourByteLead = word & (word << 1) & (word << 2) & (word << 3) & kHighBits;
    units += 8 - static_cast<std::size_t>(__builtin_popcountll(continuation)) +
             static_cast<std::size_t>(__builtin_popcountll(fourByteLead));
  }
  for (; left > 0; ++p, --left) {
    const auto byte = static_cast<unsigned char>(*p);
    // The same two tests, applied to the last one to seven bytes one at a time.
    units += static_cast<std::size_t>((byte & 0xC0) != 0x80) + static_cast<std::size_t>(byte >= 0xF0);
  }
  return units;
}

std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
    const std::size_t w = (n == 4) ? 2 : 1;
    // For example, in "a😀b" with utf16Offset 2, 'a' brings units to 1. The emoji would bring it to
    // 3, which is past 2, so the loop stops at byte 1, the start of the emoji.
    if (units + w > utf16Offset) break;
    units += w;
    i += n;
  }
  // A truncated final sequence can push i past the end, so the result is clamped to the size.
  return i < utf8.size() ? i : utf8.size();
}

std::size_t utf16Offset(std::string_view utf8, std::size_t utf8Offset) {
  std::size_t units = 0;
  // An offset that falls inside a sequence still counts that whole sequence.
  for (std::size_t i = 0; i < utf8.size() && i < utf8Offset;) {
    const std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
    units += (n == 4) ? 2 : 1;
    i += n;
  }
  return units;
}

std::string prefixUtf16(std::string_view utf8, std::size_t units) {
  // Uses the same cut as utf8Offset, so a cut inside a surrogate pair drops that code point.
  return std::string(utf8.substr(0, utf8Offset(utf8, units)));
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  char32_t cp;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = decode(utf8, i, cp);
    // An ill-formed byte becomes U+FFFD and consumes one byte, as in sanitizeUtf8.
    if (n == 0) {
      cp = 0xFFFD;
      n = 1;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // For example, U+1F600 less 0x10000 is 0xF600, which splits into high D83D and low DE00.
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n;
  }
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  // Each UTF-16 unit yields at most three UTF-8 bytes, and a surrogate pair yields four bytes for
  // two units.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // A high surrogate joins with the next unit only when that unit is a low surrogate. Otherwise
    // it falls to the lone-surrogate case.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    appendUtf8(out, cp);
  }
  return out;
}

}  // namespace foundation::text
