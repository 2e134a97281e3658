/*
 * Carries out the shelf's edits on the store and the files, always by title rather than by entry.
 * Hiding adds built-in titles to the deleted list. A move rewrites category files, target before
 * source. Deleting removes a downloaded book's archive and folder before its queue entry; built-in
 * titles are hidden instead.
 */
#include "shelf/ShelfEditing.h"

#include <algorithm>
#include <vector>

#include "catalogue/BookFiles.h"
#include "catalogue/DownloadStore.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "shelf/CategoryFiles.h"
#include "shelf/DeletedBooks.h"
#include "shelf/ShelfKeys.h"

namespace shelf {
namespace {

std::vector<std::string> titlesOf(const BookList& books) {
  std::vector<std::string> titles;
  for (const auto& book : books) titles.push_back(book->bookTitle());
  return titles;
}

// Only the first queue entry whose value is this title is erased, so a second entry of the same
// title stays. The queue is stored and synchronised even when nothing matched.
void forgetDownload(const std::string& title) {
  foundation::Dictionary queue = catalogue::downloadedQueue();
  const auto entry = std::find_if(queue.begin(), queue.end(), [&](const auto& item) {
    return item.second.asString() && *item.second.asString() == title;
  });
  if (entry != queue.end()) queue.erase(entry);
  catalogue::storeDownloadedQueue(std::move(queue));
  foundation::UserDefaults::standard().synchronize();
}

// False when a file of the book is still there.
bool deleteDownloadedBook(const std::string& title) {
  // A title that cannot name a file owns no files; its queue entry still goes.
  if (foundation::isSafePathComponent(title)) {
    // Both removals run before either result is checked, so a failed archive removal still tries
    // the folder.
    const bool archiveGone = foundation::removeAll(catalogue::archivePath(title));
    const bool folderGone = foundation::removeAll(catalogue::bookFolder(title));
    if (!archiveGone || !folderGone) {
      foundation::logError("cannot delete the files of " + title + "; its download stays listed");
      return false;
    }
  }
  forgetDownload(title);
  return true;
}

bool isFixedCategory(const std::string& name) { return name == kAllCategory || name == kUncategorised; }

}  // namespace

void hideBuiltInBooks(const BookList& shown) {
  BookList builtIn;
  // With no built-in entry the list is empty; addDeletedBooks then stores the array unchanged.
  std::copy_if(shown.begin(), shown.end(), std::back_inserter(builtIn), [](const auto& b) { return !b->isDownloaded(); });
  addDeletedBooks(titlesOf(builtIn));
}

MoveOutcome moveBooksToCategory(const BookList& selection, const std::string& from, const std::string& to) {
  // Checked before any read, so no category file is touched.
  if (from == to) return MoveOutcome::moved;
  const std::vector<std::string> moved = titlesOf(selection);
  std::optional<std::vector<std::string>> target;
  if (!isFixedCategory(to)) {
    target = readCategoryTitlesToChange(to);
    if (!target) return MoveOutcome::targetUnreadable;
  }
  auto source = isFixedCategory(from) ? std::nullopt : readCategoryTitlesToChange(from);
  if (target) {
    // Appended without removing duplicates: target ["a"] with moved ["a","b"] becomes
    // ["a","a","b"].
    target->insert(target->end(), moved.begin(), moved.end());
    if (!writeCategoryTitles(to, *target)) return MoveOutcome::targetWriteFailed;
  }
  if (source) {
    // Every occurrence goes: source ["a","b","a"] with moved ["a"] becomes ["b"].
    std::erase_if(*source, [&](const std::string& t) { return std::find(moved.begin(), moved.end(), t) != moved.end(); });
    if (!writeCategoryTitles(from, *source)) return MoveOutcome::sourceWriteFailed;
  }
  return MoveOutcome::moved;
}

std::vector<std::string> deleteBooks(const BookList& selection) {
  std::vector<std::string> hidden;
  std::vector<std::string> kept;
  for (const auto& book : selection) {
    // Built-in titles are gathered and hidden in one call after the loop; only downloaded titles
    // whose files remain are returned.
    if (!book->isDownloaded()) hidden.push_back(book->bookTitle());
    else if (!deleteDownloadedBook(book->bookTitle())) kept.push_back(book->bookTitle());
  }
  if (!hidden.empty()) addDeletedBooks(hidden);
  return kept;
}

}  // namespace shelf
