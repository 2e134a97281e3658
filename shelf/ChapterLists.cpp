/*
 * Reads a book's chapter paths and titles. Each file must be a regular file holding valid UTF-8.
 * The start of spine.plist picks the form: a plain property list, or Base64 text that is decrypted
 * with the key and then parsed. The helpers return nullopt at the first failure, and
 * readChapterLists gives up on any of them. The result stands only when both lists are non-empty
 * arrays of strings of equal length and every path passes isSafeChapterPath.
 */
#include "shelf/ChapterLists.h"

#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"

namespace fs = std::filesystem;

namespace shelf {
namespace {

constexpr std::string_view kPlainPrefix = "<?xml";

// The error_code overload keeps a missing or unreachable path from throwing; a folder, an
// unreadable file or invalid UTF-8 also give nullopt.
std::optional<std::string> readText(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  auto text = foundation::readFile(file);
  if (!text || !foundation::text::isValidUtf8(*text)) return std::nullopt;
  return text;
}

std::optional<foundation::Value> decryptList(std::string_view text, std::string_view key) {
  const foundation::Data sealed = Base64Codec::decodeBase64Text(text);
  const auto plain = AES256DecryptWithKey(std::span<const std::uint8_t>(sealed), key);
  if (!plain) return std::nullopt;
  return foundation::parsePropertyList(
      std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
}

// One element that is not a string rejects the whole list; an empty array gives an empty vector,
// rejected by the caller.
std::optional<std::vector<std::string>> stringsOf(const std::optional<foundation::Value>& list) {
  if (!list || !list->asArray()) return std::nullopt;
  std::vector<std::string> strings;
  strings.reserve(list->asArray()->size());
  for (const auto& value : *list->asArray()) {
    const auto* text = value.asString();
    if (!text) return std::nullopt;
    strings.push_back(*text);
  }
  return strings;
}

}  // namespace

bool isSafeChapterPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  std::size_t start = 0;
  // Using "<=" checks the last component even when it is empty after a trailing separator; e.g.
  // "a/../b" splits into "a", "..", "b" and fails, while "a/..b" passes since only an exact ".."
  // is refused.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above, as in multi-byte UTF-8, pass.
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::optional<ChapterLists> readChapterLists(const fs::path& bookFolder, std::string_view key) {
  const auto spineText = readText(bookFolder / "spine.plist");
  const auto titleText = readText(bookFolder / "spineTitle.plist");
  // A spine text with fewer UTF-16 units than the prefix has is refused before any parse.
  if (!spineText || !titleText || foundation::text::utf16Length(*spineText) < kPlainPrefix.size()) return std::nullopt;

  std::optional<foundation::Value> spineList, titleList;
  // The title file follows the spine's form even if it looks otherwise, so a plain title file
  // beside an encrypted spine fails to parse.
  if (std::string_view(*spineText).starts_with(kPlainPrefix)) {
    spineList = foundation::parsePropertyList(*spineText);
    titleList = foundation::parsePropertyList(*titleText);
  } else {
    spineList = decryptList(*spineText, key);
    titleList = decryptList(*titleText, key);
  }

  auto spine = stringsOf(spineList);
  auto titles = stringsOf(titleList);
  // Equal lengths pair each chapter with its title by index.
  if (!spine || !titles || spine->empty() || spine->size() != titles->size()) return std::nullopt;
  for (const auto& path : *spine)
    if (!isSafeChapterPath(path)) return std::nullopt;
  return ChapterLists{std::move(*spine), std::move(*titles)};
}

}  // namespace shelf
