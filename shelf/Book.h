#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One entry of the shelf. Entries have no value comparison: lists hold them by
// shared pointer and find an entry only by the very object, so a rebuilt list
// matches nothing of an earlier one.
class Book {
 public:
  static constexpr const char* kDownloadDesc = "download";

  Book(std::string title, std::string image, std::string desc, std::string tag, int32_t index)
      : bookTitle_(std::move(title)),
        bookImg_(std::move(image)),
        bookDesc_(std::move(desc)),
        bookTag_(std::move(tag)),
        bookIndex_(index) {}

  static std::shared_ptr<Book> initWithTitle(std::string title, std::string image, std::string desc, std::string tag,
                                             int32_t index) {
    return std::make_shared<Book>(std::move(title), std::move(image), std::move(desc), std::move(tag), index);
  }

  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  const std::string& bookTitle() const { return bookTitle_; }
  const std::string& bookImg() const { return bookImg_; }
  const std::string& bookDesc() const { return bookDesc_; }
  const std::string& bookTag() const { return bookTag_; }
  int32_t bookIndex() const { return bookIndex_; }

  void setBookTitle(std::string title) { bookTitle_ = std::move(title); }
  void setBookImg(std::string image) { bookImg_ = std::move(image); }
  void setBookDesc(std::string desc) { bookDesc_ = std::move(desc); }
  void setBookTag(std::string tag) { bookTag_ = std::move(tag); }
  void setBookIndex(int32_t index) { bookIndex_ = index; }

  // The description alone tells a downloaded book from a built-in one.
  bool isDownloaded() const { return bookDesc_ == kDownloadDesc; }

 private:
  std::string bookTitle_;
  std::string bookImg_;
  std::string bookDesc_;
  std::string bookTag_;
  int32_t bookIndex_ = 0;
};

using BookList = std::vector<std::shared_ptr<Book>>;
