#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "reader/BookMark.h"

namespace ui {
class Label;
}
class GradientButton;

// Told what the reader chose in the list; both are optional.
class SpineListViewControllerDelegate {
 public:
  virtual ~SpineListViewControllerDelegate() = default;
  virtual void didFinishChooseSpine(int32_t row) {}
  virtual void didFinishChooseBookMark(int32_t row) {}
};

// The book's chapters, with the current one marked, or its bookmarks, shown
// modally over a reader. Choosing a row stores the new position through
// UserProfile, tells the delegate and closes the list; a bookmark row can be
// deleted by a leftward swipe. Made from the interface file
// "SpineListViewController"; the reader gives it the chapter titles (one a
// chapter of the spine), the book's title, the current chapter and itself as
// delegate before it is shown.
class SpineListViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  enum Segment : int32_t { chapters = 0, bookmarks = 1 };

  SpineListViewController();

  const std::vector<std::string>& _spineTitle() const { return spineTitle_; }
  void set_spineTitle(std::vector<std::string> titles) { spineTitle_ = std::move(titles); }
  const std::string& bookName() const { return bookName_; }
  void setBookName(std::string name) { bookName_ = std::move(name); }
  int32_t currentSpineIndex() const { return currentSpineIndex_; }
  void setCurrentSpineIndex(int32_t index) { currentSpineIndex_ = index; }
  int32_t segIndex() const { return segIndex_; }
  std::shared_ptr<SpineListViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SpineListViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The bookmarks listed: the stored entries that read back as records, in
  // stored order.
  std::vector<std::string> bookmarkList() const;

  // --- Outlets ---
  const std::shared_ptr<ui::TableView>& myTableView() const { return myTableView_; }
  const std::shared_ptr<ui::Label>& bookTitleLabel() const { return bookTitleLabel_; }
  const std::shared_ptr<GradientButton>& chapterButton() const { return chapterButton_; }
  const std::shared_ptr<GradientButton>& bookmarkButton() const { return bookmarkButton_; }
  const std::shared_ptr<GradientButton>& closeButton() const { return closeButton_; }

  // --- Life cycle ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidUnload() override;

  // --- The table ---
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          ui::IndexPath indexPath) override;

  static constexpr int32_t kSmallestTextSize = 13;
  static constexpr int32_t kLargestTextSize = 37;

 private:
  // A listed bookmark and the place of its entry in the stored array.
  struct BookmarkRow {
    std::size_t storedIndex;
    std::string text;
    BookmarkRecord record;
  };

  void showBookmarks();
  void showChapters();
  void close();
  void readBookmarks();
  void setUpButtons();
  void chooseChapter(int32_t row);
  void chooseBookmark(int32_t row);
  void deleteBookmark(int32_t row);
  std::string bookmarksKey() const;

  std::vector<std::string> spineTitle_;
  std::string bookName_;
  int32_t currentSpineIndex_ = 0;
  int32_t segIndex_ = chapters;
  std::weak_ptr<SpineListViewControllerDelegate> delegate_;
  // The array as stored when the bookmarks were read, unreadable entries included.
  foundation::Array storedBookmarks_;
  std::vector<BookmarkRow> bookmarkRows_;

  std::shared_ptr<ui::TableView> myTableView_;
  std::shared_ptr<ui::Label> bookTitleLabel_;
  std::shared_ptr<GradientButton> chapterButton_, bookmarkButton_, closeButton_;
};
