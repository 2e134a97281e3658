#pragma once
#include <filesystem>
#include <optional>

#include "shelf/Book.h"

namespace shelf {

// The shelf's list and the selection that editing works on. The list is built
// on first read and kept until it is dropped; a reload of the grid alone shows
// the kept list. Main thread only.
class ShelfContents {
 public:
  // Builds the list from the built-in books of the bundle's "epubs" folder and
  // the downloaded books of the books folder, narrowed to the current category
  // (`currcat`) and without the hidden built-in books (`deletedBooks`).
  // Downloaded books come first, then the built-in ones, each group in the
  // reverse of its folder's listing order; built-in books are numbered from 0
  // in listing order, so the first one listed stands last with index 0.
  // An empty book folder in the books folder is removed on the way.
  static BookList load();

  // The kept list, built first when it was dropped.
  const BookList& allBooks();
  void setAllBooks(BookList books) { allBooks_ = std::move(books); }
  // The next read of allBooks() builds the list anew. The selection is
  // emptied with it: its entries would match no tile of the new list, yet
  // would be counted, moved and deleted.
  void dropAllBooks();
  // Builds the list anew at once; the selection keeps the entries of the new
  // list that stand for a selected book (same title, same kind), so a book
  // that arrives while the user is choosing takes nothing away.
  void rebuildKeepingSelection();

  // The entries chosen in editing mode; empty on first read.
  BookList& selectedBooks();
  void setSelectedBooks(BookList books) { selectedBooks_ = std::move(books); }
  void dropSelectedBooks() { selectedBooks_.reset(); }

  // Whether the selection holds this very entry.
  bool isSelected(const std::shared_ptr<Book>& book) const;
  // The selected entries that the kept list holds, in selection order: what
  // the user sees selected, and all that editing acts on.
  BookList shownSelection() const;

 private:
  std::optional<BookList> allBooks_;
  std::optional<BookList> selectedBooks_;
};

// The folder of a book: the books folder's "<tag>" for a downloaded book, the
// bundle's "epubs/<tag>" for a built-in one, without a trailing "/". Nullopt
// when the tag cannot stand as a folder name.
std::optional<std::filesystem::path> bookFolderForBook(const Book& book);

// The cover of an entry: "cover.jpg" in a downloaded book's folder whether or
// not it is there yet; for a built-in book the bundle's file, or nothing when
// the bundle has none.
std::optional<std::filesystem::path> coverPathForBook(const Book& book);

}  // namespace shelf
