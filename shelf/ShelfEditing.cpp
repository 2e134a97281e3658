#include "shelf/ShelfEditing.h"

#include <algorithm>
#include <vector>

#include "catalogue/BookFiles.h"
#include "catalogue/DownloadStore.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "shelf/CategoryFiles.h"
#include "shelf/DeletedBooks.h"

namespace shelf {
namespace {

std::vector<std::string> titlesOf(const BookList& books) {
  std::vector<std::string> titles;
  for (const auto& book : books) titles.push_back(book->bookTitle());
  return titles;
}

void forgetDownload(const std::string& title) {
  foundation::Dictionary queue = catalogue::downloadedQueue();
  const auto entry = std::find_if(queue.begin(), queue.end(), [&](const auto& item) {
    return item.second.asString() && *item.second.asString() == title;
  });
  if (entry != queue.end()) queue.erase(entry);
  catalogue::storeDownloadedQueue(std::move(queue));
  foundation::UserDefaults::standard().synchronize();
}

void deleteDownloadedBook(const std::string& title) {
  // A title that cannot name a file owns no files; its queue entry still goes.
  if (foundation::isSafePathComponent(title)) {
    foundation::removeAll(catalogue::archivePath(title));
    foundation::removeAll(catalogue::bookFolder(title));
  }
  forgetDownload(title);
}

}  // namespace

void hideBuiltInBooks(const BookList& shown) {
  BookList builtIn;
  std::copy_if(shown.begin(), shown.end(), std::back_inserter(builtIn), [](const auto& b) { return !b->isDownloaded(); });
  addDeletedBooks(titlesOf(builtIn));
}

void moveBooksToCategory(const BookList& selection, const std::string& from, const std::string& to) {
  const std::vector<std::string> moved = titlesOf(selection);
  auto source = readCategoryTitles(from);
  auto target = readCategoryTitles(to);
  if (source) {
    std::erase_if(*source, [&](const std::string& t) { return std::find(moved.begin(), moved.end(), t) != moved.end(); });
    writeCategoryTitles(from, *source);
  }
  if (target) {
    target->insert(target->end(), moved.begin(), moved.end());
    writeCategoryTitles(to, *target);
  }
}

void deleteBooks(const BookList& selection) {
  std::vector<std::string> hidden;
  for (const auto& book : selection) {
    if (book->isDownloaded())
      deleteDownloadedBook(book->bookTitle());
    else
      hidden.push_back(book->bookTitle());
  }
  if (!hidden.empty()) addDeletedBooks(hidden);
}

}  // namespace shelf
