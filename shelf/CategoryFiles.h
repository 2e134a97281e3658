#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The shelf's category files under the documents folder: "allcats.plist", the
// user's category names, and "cat_<name>.plist", the titles filed under one
// category; both XML property lists whose root is an array of strings.
namespace shelf {

std::filesystem::path allCategoriesFile();

// "cat_<name>.plist" in the documents folder; nullopt when the name cannot
// stand in a file name (a "/" in it, control characters, too long), so such a
// category has no file.
std::optional<std::filesystem::path> categoryFile(const std::string& name);

// The user's category names; nullopt when the file is missing or unreadable.
std::optional<std::vector<std::string>> readAllCategories();

// The titles of one category, in file order, duplicates kept; nullopt when the
// category has no readable file. Entries that are not strings are skipped.
std::optional<std::vector<std::string>> readCategoryTitles(const std::string& name);

// For a change of the category's titles: nullopt also when the file holds
// anything but strings, which a rewrite would lose.
std::optional<std::vector<std::string>> readCategoryTitlesToChange(const std::string& name);

// The names the category chooser starts from. An "allcats.plist" that is
// there but is no array of strings is moved aside (and logged) first, so that
// the next change does not write over it; it then reads as no categories.
std::vector<std::string> loadCategoriesToChange();

// Replace a file atomically; false when the name has no file or the write failed.
bool writeCategoryTitles(const std::string& name, const std::vector<std::string>& titles);
bool writeAllCategories(const std::vector<std::string>& names);

}  // namespace shelf
