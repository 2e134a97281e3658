#pragma once
#include <string>
#include <vector>

// The hidden built-in books (`deletedBooks`). An absent or malformed value
// reads as none, also where it is changed, so hiding a book never fails only
// because nothing was hidden before.
namespace shelf {

// The stored titles; entries that are not strings are skipped.
std::vector<std::string> deletedBooks();

// Adds each title not yet listed, stores the array and synchronises the store.
void addDeletedBooks(const std::vector<std::string>& titles);

// Brings every hidden built-in book back: removes the key and synchronises.
void restoreDeletedBooks();

}  // namespace shelf
