/*
 * Reads and writes the category property lists through two helpers. readStrings loads a file's
 * array and either skips entries that are not strings or rejects the whole file. writeStrings
 * creates the parent folders before writing. Paths for single categories come from categoryFile,
 * which refuses names that cannot be file names, so reads and writes for such names fail softly.
 */
#include "shelf/CategoryFiles.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace shelf {
namespace {

enum class Entries { stringsOnly, anyKind };

std::optional<std::vector<std::string>> readStrings(const std::filesystem::path& file, Entries entries) {
  if (!foundation::fileExists(file)) return std::nullopt;
  const auto list = foundation::readPropertyListFile(file);
  // A missing file, an unreadable one or a root that is not an array all give nullopt.
  if (!list || !list->asArray()) return std::nullopt;
  std::vector<std::string> strings;
  for (const auto& value : *list->asArray()) {
    // For ["a", 3, "b"], anyKind gives {"a", "b"}, while stringsOnly gives nullopt.
    if (const auto* text = value.asString()) strings.push_back(*text);
    else if (entries == Entries::stringsOnly) return std::nullopt;
  }
  return strings;
}

bool writeStrings(const std::filesystem::path& file, const std::vector<std::string>& strings) {
  // The folders are created first; if that fails, nothing is written.
  if (!foundation::makeFolders(file.parent_path())) return false;
  return foundation::writePropertyListFile(file, foundation::Array(strings.begin(), strings.end()));
}

}  // namespace

std::filesystem::path allCategoriesFile() { return foundation::documentsDirectory() / "allcats.plist"; }

std::optional<std::filesystem::path> categoryFile(const std::string& name) {
  const std::string fileName = "cat_" + name + ".plist";
  // The whole file name is checked: "a/b" becomes "cat_a/b.plist", which is refused.
  if (!foundation::isSafePathComponent(fileName)) return std::nullopt;
  return foundation::documentsDirectory() / fileName;
}

std::optional<std::vector<std::string>> readAllCategories() {
  return readStrings(allCategoriesFile(), Entries::anyKind);
}

std::optional<std::vector<std::string>> readCategoryTitles(const std::string& name) {
  const auto file = categoryFile(name);
  if (!file) return std::nullopt;
  return readStrings(*file, Entries::anyKind);
}

std::optional<std::vector<std::string>> readCategoryTitlesToChange(const std::string& name) {
  const auto file = categoryFile(name);
  if (!file) return std::nullopt;
  return readStrings(*file, Entries::stringsOnly);
}

std::vector<std::string> loadCategoriesToChange() {
  const auto file = allCategoriesFile();
  if (!foundation::fileExists(file)) return {};
  // A readable list is returned as it is; only an unreadable file reaches the move aside below.
  if (auto names = readStrings(file, Entries::stringsOnly)) return *names;
  if (const auto aside = foundation::moveAside(file)) {
    foundation::logError("category list " + file.string() + " cannot be read; kept it as " + aside->string());
  } else {
    foundation::logError("category list " + file.string() + " cannot be read nor moved aside");
  }
  return {};
}

bool writeCategoryTitles(const std::string& name, const std::vector<std::string>& titles) {
  const auto file = categoryFile(name);
  // A name with no file gives false without any write.
  return file && writeStrings(*file, titles);
}

bool writeAllCategories(const std::vector<std::string>& names) { return writeStrings(allCategoriesFile(), names); }

}  // namespace shelf
