#include "shelf/CategoryList.h"

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "shelf/CategoryFiles.h"

namespace shelf {

CategoryList CategoryList::load() { return CategoryList(loadCategoriesToChange()); }

CategoryList::Change CategoryList::add(const std::string& name) {
  if (name.empty() || std::find(names_.begin(), names_.end(), name) != names_.end()) return Change::nothing;
  const auto file = categoryFile(name);
  if (!file) return Change::refusedName;
  // The file first: a name on the list always has one, and one left behind by
  // an earlier category of this name is the user's and stays.
  const bool made = !foundation::fileExists(*file);
  if (made && !writeCategoryTitles(name, {})) return Change::writeFailed;
  std::vector<std::string> names = names_;
  names.push_back(name);
  if (!writeAllCategories(names)) {
    if (made) foundation::removeAll(*file);
    return Change::writeFailed;
  }
  names_ = std::move(names);
  return Change::done;
}

CategoryList::Change CategoryList::remove(std::size_t index) {
  if (index >= names_.size()) return Change::nothing;
  std::vector<std::string> names = names_;
  const std::string name = names[index];
  names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
  // The list first: a category never stays listed without its file.
  if (!writeAllCategories(names)) return Change::writeFailed;
  names_ = std::move(names);
  // The name may stand twice in an edited list; its file goes with its last entry.
  if (std::find(names_.begin(), names_.end(), name) != names_.end()) return Change::done;
  if (const auto file = categoryFile(name); file && !foundation::removeAll(*file)) {
    foundation::logError("cannot remove the category file " + file->string());
  }
  return Change::done;
}

}  // namespace shelf
