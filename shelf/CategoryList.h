#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace shelf {

// The user's categories as the category chooser changes them: the names of
// "allcats.plist" in the order they were added, each with its file
// "cat_<name>.plist". The names in memory are always those on disk: a change
// whose write fails changes nothing.
class CategoryList {
 public:
  enum class Change {
    done,
    // An empty name, a name already listed, or a row that is not there.
    nothing,
    // A name that cannot stand in a file name ("a/b", "..", control characters, too long).
    refusedName,
    writeFailed,
  };

  // From "allcats.plist", an unusable one moved aside first.
  static CategoryList load();
  explicit CategoryList(std::vector<std::string> names = {}) : names_(std::move(names)) {}

  const std::vector<std::string>& names() const { return names_; }

  // Appends a new name and gives it an empty file; a file already there
  // keeps the titles it holds. Names compare exactly: " a" and "a" are two.
  Change add(const std::string& name);
  // Takes the name at `index` out of "allcats.plist", then removes its file.
  Change remove(std::size_t index);

 private:
  std::vector<std::string> names_;
};

}  // namespace shelf
