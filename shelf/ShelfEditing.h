#pragma once
#include <string>

#include "shelf/Book.h"

// What editing does to the store and the files, for the shelf screen's menu,
// move and delete. The screen passes only entries the user sees selected.
namespace shelf {

// Hides every built-in entry of the shown list.
void hideBuiltInBooks(const BookList& shown);

// Takes the titles of `selection` out of the category `from` (every
// occurrence) and appends them to `to`, in selection order. Both files are
// read before either is written; a category without a readable file
// ("全部", "未分类", a missing one) is left as it is.
void moveBooksToCategory(const BookList& selection, const std::string& from, const std::string& to);

// Deletes a downloaded entry's archive and book folder and one downloaded-queue
// entry of its title; hides a built-in entry. Titles stay in category files.
void deleteBooks(const BookList& selection);

}  // namespace shelf
