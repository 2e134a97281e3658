#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/foundation/BinaryPropertyListStrings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace foundation {
namespace {

// Property-list dates count from 2001-01-01 UTC.
constexpr double kReferenceDateOffset = 978307200.0;
// Dates go to the library as 32-bit seconds since 2001 and a fraction; the
// library is exact only a second inside that range.
constexpr double kEarliestDate = std::numeric_limits<int32_t>::min() + 1.0;
constexpr double kLatestDate = std::numeric_limits<int32_t>::max() - 1.0;
// How the library tells a binary document from an XML one.
constexpr std::string_view kBinaryMagic = "bplist00";

struct PlistDeleter {
  void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::optional<Value> fromNode(plist_t node, int depth);

// Strings and keys are UTF-8 text without NUL; anything else makes the
// document malformed (the library passes such bytes through, and they would
// not survive a write).
bool isWholeText(std::string_view text) {
  return text.find('\0') == std::string_view::npos && text::isValidUtf8(text);
}

// Seconds since 2001 of a date node. The library's getter gives whole
// seconds and the size of the fraction, which loses the sign of a date before
// 2001 and any date beyond 32 bits; the binary form holds the exact real.
double dateSeconds(plist_t node) {
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(node, &bytes, &length);
  std::unique_ptr<char, decltype(&free)> owned(bytes, &free);
  // "bplist00", then the date as the first object: a marker and 8 bytes.
  constexpr std::size_t kDateAt = 8;
  if (bytes && length >= kDateAt + 9 && static_cast<std::uint8_t>(bytes[kDateAt]) == 0x33) {
    std::uint64_t bits = 0;
    for (std::size_t i = 1; i <= 8; ++i) bits = (bits << 8) | static_cast<std::uint8_t>(bytes[kDateAt + i]);
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    if (std::isfinite(seconds)) return seconds;
  }
  int32_t sec = 0, usec = 0;
  plist_get_date_val(node, &sec, &usec);
  return sec + usec / 1e6;
}

std::optional<Value> fromArray(plist_t node, int depth) {
  Array out;
  const uint32_t n = plist_array_get_size(node);
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    auto v = fromNode(plist_array_get_item(node, i), depth + 1);
    if (!v) return std::nullopt;
    out.push_back(std::move(*v));
  }
  return Value(std::move(out));
}

std::optional<Value> fromDictionary(plist_t node, int depth) {
  Dictionary out;
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(node, &it);
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, it, &key, &item);
    if (!item) {
      free(key);
      break;
    }
    auto v = fromNode(item, depth + 1);
    std::string k = key ? key : "";
    free(key);
    if (!v || !isWholeText(k)) {
      free(it);
      return std::nullopt;
    }
    out.insert_or_assign(std::move(k), std::move(*v));
  }
  free(it);
  return Value(std::move(out));
}

std::optional<Value> fromNode(plist_t node, int depth) {
  // Deeply nested documents are refused instead of exhausting the stack.
  if (!node || depth > 256) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      return Value(static_cast<long long>(static_cast<int64_t>(u)));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value(d);
    }
    case PLIST_STRING: {
      // Read with its length: a NUL inside makes the document malformed.
      std::uint64_t length = 0;
      const char* s = plist_get_string_ptr(node, &length);
      if (!s && length != 0) return std::nullopt;
      std::string text(s ? s : "", static_cast<std::size_t>(length));
      if (!isWholeText(text)) return std::nullopt;
      return Value(std::move(text));
    }
    case PLIST_DATE: {
      // Dates are written as 32-bit seconds; one beyond them (only a made-up
      // file holds one) reads as the nearest date a write keeps.
      const double seconds = std::clamp(dateSeconds(node), kEarliestDate, kLatestDate);
      return Value(Date{seconds + kReferenceDateOffset});
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t len = 0;
      plist_get_data_val(node, &bytes, &len);
      Data d(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + len);
      free(bytes);
      return Value(std::move(d));
    }
    case PLIST_ARRAY: return fromArray(node, depth);
    case PLIST_DICT: return fromDictionary(node, depth);
    default: return std::nullopt;
  }
}

plist_t toNode(const Value& value) {
  return std::visit(
      [](const auto& v) -> plist_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          return plist_new_bool(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return plist_new_uint(static_cast<uint64_t>(v));
        } else if constexpr (std::is_same_v<T, double>) {
          return plist_new_real(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return plist_new_string(v.c_str());
        } else if constexpr (std::is_same_v<T, Date>) {
          const double rel = std::isfinite(v.secondsSince1970)
                                 ? std::clamp(v.secondsSince1970 - kReferenceDateOffset, kEarliestDate, kLatestDate)
                                 : 0.0;
          const double whole = std::floor(rel);
          const auto usec = static_cast<int32_t>(std::lround((rel - whole) * 1e6));
          return plist_new_date(static_cast<int32_t>(whole), std::min(usec, 999999));
        } else if constexpr (std::is_same_v<T, Data>) {
          return plist_new_data(reinterpret_cast<const char*>(v.data()), v.size());
        } else if constexpr (std::is_same_v<T, Array>) {
          plist_t a = plist_new_array();
          for (const auto& item : v) plist_array_append_item(a, toNode(item));
          return a;
        } else {
          plist_t d = plist_new_dict();
          for (const auto& [k, item] : v) plist_dict_set_item(d, k.c_str(), toNode(item));
          return d;
        }
      },
      value.storage());
}

}  // namespace

std::optional<Value> parsePropertyList(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  if (bytes.starts_with(kBinaryMagic) && !binaryPropertyListStringsAreWhole(bytes)) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return std::nullopt;
  PlistPtr guard(root);
  return fromNode(root, 0);
}

std::optional<Value> readPropertyListFile(const std::filesystem::path& path) {
  auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  auto value = parsePropertyList(*bytes);
  if (!value) logWarning("not a property list: " + path.string());
  return value;
}

std::string propertyListToXml(const Value& value) {
  PlistPtr root(toNode(value));
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(static_cast<plist_t>(root.get()), &xml, &len);
  std::string out(xml ? xml : "", len);
  free(xml);
  return out;
}

std::string propertyListToBinary(const Value& value) {
  PlistPtr root(toNode(value));
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(static_cast<plist_t>(root.get()), &bin, &len);
  std::string out(bin ? bin : "", len);
  free(bin);
  return out;
}

bool writePropertyListFile(const std::filesystem::path& path, const Value& value) {
  return writeFileAtomically(path, propertyListToXml(value));
}

}  // namespace foundation
