#include "shelf/CategoryFiles.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace shelf {
namespace {

std::optional<std::vector<std::string>> readTitles(const std::filesystem::path& file) {
  if (!foundation::fileExists(file)) return std::nullopt;
  const auto list = foundation::readPropertyListFile(file);
  if (!list || !list->asArray()) return std::nullopt;
  std::vector<std::string> titles;
  for (const auto& value : *list->asArray())
    if (const auto* title = value.asString()) titles.push_back(*title);
  return titles;
}

}  // namespace

std::filesystem::path allCategoriesFile() { return foundation::documentsDirectory() / "allcats.plist"; }

std::optional<std::filesystem::path> categoryFile(const std::string& name) {
  const std::string fileName = "cat_" + name + ".plist";
  if (!foundation::isSafePathComponent(fileName)) return std::nullopt;
  return foundation::documentsDirectory() / fileName;
}

std::optional<std::vector<std::string>> readAllCategories() { return readTitles(allCategoriesFile()); }

std::optional<std::vector<std::string>> readCategoryTitles(const std::string& name) {
  const auto file = categoryFile(name);
  if (!file) return std::nullopt;
  return readTitles(*file);
}

bool writeCategoryTitles(const std::string& name, const std::vector<std::string>& titles) {
  const auto file = categoryFile(name);
  if (!file) return false;
  foundation::Array list(titles.begin(), titles.end());
  return foundation::writePropertyListFile(*file, list);
}

}  // namespace shelf
