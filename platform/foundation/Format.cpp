/*
 * Expands a printf-style format against a list of variant arguments. formatArgs scans the format
 * once and copies plain characters as they are. At each '%' it gathers flags, width, precision and
 * length letters, then reads the conversion character, and every conversion except %% takes the
 * next argument in order. That argument is coerced by asInteger, asReal or asText, and printOne
 * prints it with snprintf using the rebuilt spec.
 */
#include "platform/foundation/Format.h"

#include <cctype>
#include <cstdio>

namespace foundation {
namespace {

// Doubles truncate toward zero, so 2.9 gives 2, and text gives 0.
std::int64_t asInteger(const FormatArg& a) {
  if (auto* i = std::get_if<std::int64_t>(&a.value())) return *i;
  if (auto* d = std::get_if<double>(&a.value())) return static_cast<std::int64_t>(*d);
  return 0;
}

double asReal(const FormatArg& a) {
  if (auto* d = std::get_if<double>(&a.value())) return *d;
  if (auto* i = std::get_if<std::int64_t>(&a.value())) return static_cast<double>(*i);
  return 0;
}

std::string asText(const FormatArg& a) {
  if (auto* s = std::get_if<std::string>(&a.value())) return *s;
  if (auto* i = std::get_if<std::int64_t>(&a.value())) return std::to_string(*i);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", std::get<double>(a.value()));
  return buf;
}

template <typename T>
std::string printOne(const std::string& spec, T value) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, spec.c_str(), value);
  if (n < 0) return {};
  // Output that fits the 512-byte buffer is returned as it is. Otherwise n is the full length, so
  // the value is printed again into n+1 bytes and the trailing NUL is dropped.
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  big.resize(static_cast<size_t>(n));
  return big;
}

}  // namespace

std::string formatArgs(std::string_view fmt, const std::vector<FormatArg>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') {
      out += fmt[i];
      continue;
    }
    // Collect flags, width and precision, then the length and the conversion.
    size_t j = i + 1;
    while (j < fmt.size() && std::string_view("-+ #0").find(fmt[j]) != std::string_view::npos) ++j;
    while (j < fmt.size() && (std::isdigit(static_cast<unsigned char>(fmt[j])) || fmt[j] == '.')) ++j;
    std::string length;
    while (j < fmt.size() && std::string_view("hlqzj").find(fmt[j]) != std::string_view::npos) length += fmt[j++];
    // A spec cut off by the end of the format is copied as it stands, so "100%" stays "100%".
    if (j >= fmt.size()) {
      out.append(fmt.substr(i));
      break;
    }
    const char conv = fmt[j];
    const std::string flags(fmt.substr(i, j - i - length.size()));  // "%" + flags/width/precision
    i = j;
    if (conv == '%') {
      out += '%';
      continue;
    }
    if (next >= args.size()) continue;
    const FormatArg& arg = args[next++];
    switch (conv) {
      case '@': out += asText(arg); break;
      case 's': out += printOne(flags + "s", asText(arg).c_str()); break;
      case 'd':
      case 'i':
        // Without a length letter the value is cut to 32 bits, so 4294967297 prints as 1. With "l"
        // or any other length letter all 64 bits print.
        if (length.empty()) out += printOne(flags + "d", static_cast<std::int32_t>(asInteger(arg)));
        else out += printOne(flags + "lld", static_cast<long long>(asInteger(arg)));
        break;
      case 'u':
      case 'x':
      case 'X':
        if (length.empty()) out += printOne(flags + conv, static_cast<std::uint32_t>(asInteger(arg)));
        else out += printOne(flags + "ll" + conv, static_cast<unsigned long long>(asInteger(arg)));
        break;
      case 'f':
      case 'F':
      case 'g':
      case 'e': out += printOne(flags + conv, asReal(arg)); break;
      case 'c': out += static_cast<char>(asInteger(arg)); break;
      // An unknown conversion is copied back verbatim but still uses up an argument.
      default: out += flags + length + conv; break;
    }
  }
  return out;
}

}  // namespace foundation
