#include "shelf/ShelfContents.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "catalogue/BackupExclusion.h"
#include "catalogue/BookFiles.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "shelf/CategoryFiles.h"
#include "shelf/DeletedBooks.h"
#include "shelf/ShelfKeys.h"

namespace fs = std::filesystem;

namespace shelf {
namespace {

using TitleSet = std::set<std::string>;

// What the current category lets onto the shelf.
struct CategoryView {
  TitleSet excluded;
  std::optional<TitleSet> filter;

  bool admits(const std::string& title) const {
    return !excluded.contains(title) && (!filter || filter->contains(title));
  }
};

CategoryView currentCategoryView() {
  CategoryView view;
  const auto category = foundation::UserDefaults::standard().getString(kCurrentCategoryKey);
  if (!category || *category == kAllCategory) return view;
  if (*category == kUncategorised) {
    for (const auto& name : readAllCategories().value_or(std::vector<std::string>{}))
      for (auto& title : readCategoryTitles(name).value_or(std::vector<std::string>{}))
        view.excluded.insert(std::move(title));
    for (auto& title : deletedBooks()) view.excluded.insert(std::move(title));
    return view;
  }
  // A user category whose file is missing or unreadable filters nothing.
  if (auto titles = readCategoryTitles(*category)) view.filter = TitleSet(titles->begin(), titles->end());
  return view;
}

fs::path builtInBooksFolder() { return foundation::bundleDirectory() / "epubs"; }

// A folder that lists with at least one entry. A plain file or a folder that
// cannot be listed is no book, and is not taken for an empty one.
enum class FolderState { Book, Empty, Unlistable };

FolderState folderState(const fs::path& folder) {
  const auto names = foundation::listFolder(folder);
  if (!names) return FolderState::Unlistable;
  return names->empty() ? FolderState::Empty : FolderState::Book;
}

bool isPlainFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

void addBuiltInBooks(BookList& list, const CategoryView& view, const TitleSet& hidden) {
  int32_t count = 0;
  for (const auto& name : foundation::listFolder(builtInBooksFolder()).value_or(std::vector<std::string>{})) {
    if (!foundation::isSafePathComponent(name)) continue;
    if (folderState(builtInBooksFolder() / name) != FolderState::Book) continue;
    if (hidden.contains(name) || !view.admits(name)) continue;
    list.insert(list.begin(), Book::initWithTitle(name, "", "", name, count));
    ++count;
  }
}

void addDownloadedBooks(BookList& list, const CategoryView& view) {
  // The unpacker writes a book beside the books folder and renames it into
  // place whole, so no folder met here is half written.
  for (const auto& name : foundation::listFolder(catalogue::booksFolder()).value_or(std::vector<std::string>{})) {
    if (!foundation::isSafePathComponent(name)) continue;
    const fs::path folder = catalogue::bookFolder(name);
    // A plain file is no book and goes, but for the tag that keeps the
    // books folder out of backups.
    if (isPlainFile(folder)) {
      if (name != catalogue::kCacheDirectoryTagName) foundation::removeAll(folder);
      continue;
    }
    const FolderState state = folderState(folder);
    if (state == FolderState::Unlistable) continue;
    if (state == FolderState::Empty) {
      foundation::removeAll(folder);
      continue;
    }
    // Marked out of backups when it was put in place (unpacked or moved in),
    // not at every build of the list.
    if (!view.admits(name)) continue;
    list.insert(list.begin(), Book::initWithTitle(name, "", Book::kDownloadDesc, name, 0));
  }
}

}  // namespace

BookList ShelfContents::load() {
  const std::vector<std::string> deleted = deletedBooks();
  const TitleSet hidden(deleted.begin(), deleted.end());
  const CategoryView view = currentCategoryView();
  BookList list;
  addBuiltInBooks(list, view, hidden);
  addDownloadedBooks(list, view);
  return list;
}

const BookList& ShelfContents::allBooks() {
  if (!allBooks_) allBooks_ = load();
  return *allBooks_;
}

void ShelfContents::dropAllBooks() {
  allBooks_.reset();
  selectedBooks_.reset();
}

void ShelfContents::rebuildKeepingSelection() {
  BookList fresh = load();
  BookList kept;
  for (const auto& old : selectedBooks_.value_or(BookList{})) {
    const auto same = std::find_if(fresh.begin(), fresh.end(), [&](const auto& book) {
      return book->bookTitle() == old->bookTitle() && book->isDownloaded() == old->isDownloaded();
    });
    if (same != fresh.end() && std::find(kept.begin(), kept.end(), *same) == kept.end()) kept.push_back(*same);
  }
  allBooks_ = std::move(fresh);
  selectedBooks_ = std::move(kept);
}

BookList& ShelfContents::selectedBooks() {
  if (!selectedBooks_) selectedBooks_.emplace();
  return *selectedBooks_;
}

bool ShelfContents::isSelected(const std::shared_ptr<Book>& book) const {
  return selectedBooks_ && std::find(selectedBooks_->begin(), selectedBooks_->end(), book) != selectedBooks_->end();
}

BookList ShelfContents::shownSelection() const {
  BookList shown;
  if (!selectedBooks_ || !allBooks_) return shown;
  std::copy_if(selectedBooks_->begin(), selectedBooks_->end(), std::back_inserter(shown), [&](const auto& book) {
    return std::find(allBooks_->begin(), allBooks_->end(), book) != allBooks_->end();
  });
  return shown;
}

std::optional<fs::path> bookFolderForBook(const Book& book) {
  if (!foundation::isSafePathComponent(book.bookTag())) return std::nullopt;
  return book.isDownloaded() ? catalogue::bookFolder(book.bookTag()) : builtInBooksFolder() / book.bookTag();
}

std::optional<fs::path> coverPathForBook(const Book& book) {
  const auto folder = bookFolderForBook(book);
  if (!folder) return std::nullopt;
  const fs::path cover = *folder / "cover.jpg";
  if (book.isDownloaded()) return cover;
  std::error_code ec;
  if (!fs::is_regular_file(cover, ec)) return std::nullopt;
  return cover;
}

}  // namespace shelf
