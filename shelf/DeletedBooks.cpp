/*
 * Keeps the hidden built-in titles as an array under kDeletedBooksKey in the standard store.
 * Reading skips non-strings. Adding appends unseen titles and writes the array back. Restoring
 * removes the key. Every change synchronises at once.
 */
#include "shelf/DeletedBooks.h"

#include <algorithm>

#include "platform/foundation/UserDefaults.h"
#include "shelf/ShelfKeys.h"

namespace shelf {

std::vector<std::string> deletedBooks() {
  std::vector<std::string> titles;
  for (const auto& value : foundation::UserDefaults::standard().getArray(kDeletedBooksKey).value_or(foundation::Array{}))
    if (const auto* title = value.asString()) titles.push_back(*title);
  return titles;
}

void addDeletedBooks(const std::vector<std::string>& titles) {
  auto& store = foundation::UserDefaults::standard();
  // Keeps whatever else the array held: only this list's own entries are compared.
  foundation::Array hidden = store.getArray(kDeletedBooksKey).value_or(foundation::Array{});
  for (const auto& title : titles) {
    const foundation::Value value(title);
    // The search covers titles appended earlier in this loop, so a title given twice is stored
    // once.
    if (std::find(hidden.begin(), hidden.end(), value) == hidden.end()) hidden.push_back(value);
  }
  store.set(kDeletedBooksKey, std::move(hidden));
  store.synchronize();
}

void restoreDeletedBooks() {
  auto& store = foundation::UserDefaults::standard();
  store.remove(kDeletedBooksKey);
  store.synchronize();
}

}  // namespace shelf
