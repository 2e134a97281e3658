#pragma once
#include <string>
#include <vector>

#include "shelf/Book.h"

// What editing does to the store and the files, for the shelf screen's menu,
// move and delete. The screen passes only entries the user sees selected.
namespace shelf {

// Hides every built-in entry of the shown list.
void hideBuiltInBooks(const BookList& shown);

enum class MoveOutcome {
  moved,
  // The target is a user category whose file cannot be read: nothing changed.
  targetUnreadable,
  // The target's file could not be written: nothing changed.
  targetWriteFailed,
  // The titles were added to the target, but the source still lists them.
  sourceWriteFailed,
};

// Takes the titles of `selection` out of the category `from` (every
// occurrence) and appends them to `to`, in selection order, a title already
// listed once more. "全部" and "未分类" have no file: a move out of them
// removes nothing, a move into them adds nothing. The target is written
// before the source, so a failure never leaves a title in neither; a source
// without a readable file keeps what it holds. A move within one category
// changes nothing.
MoveOutcome moveBooksToCategory(const BookList& selection, const std::string& from, const std::string& to);

// Deletes a downloaded entry's archive and book folder and one downloaded-queue
// entry of its title; hides a built-in entry. Titles stay in category files.
// A downloaded book whose files cannot all be removed keeps its queue entry;
// the titles of those are returned.
std::vector<std::string> deleteBooks(const BookList& selection);

}  // namespace shelf
