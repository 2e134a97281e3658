/*
 * Shows a book's chapter titles or its stored bookmarks in one table, switched by the chapter and
 * bookmark buttons, and turns a chosen row into a stored reading position. The table's data source
 * methods read spineTitle_ or bookmarkRows_ according to segIndex_. Bookmarks come from the
 * user-defaults array under bookmarksKey(), and each listed row keeps its stored entry's index so
 * that a deletion removes exactly that entry. A choice is written through UserProfile and synced,
 * the weakly held delegate is told, and the list closes.
 */
#include "reader/SpineListViewController.h"

#include <algorithm>

#include "components/GradientButton.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Fill.h"
#include "platform/ui/Label.h"
#include "reader/ReadStyle.h"
#include "reader/UserProfile.h"

namespace {

const graphics::Color kCurrentChapterColor = graphics::Color::rgb(0.6, 0.4, 0.2);  // brown

// The setter stores the outlet view cast to T, or null for a view of another type. It captures the
// field by reference, so the field must outlive the setter; here the fields are members of the
// controller that declares the outlets.
template <typename T>
ui::ViewController::OutletSetter bind(std::shared_ptr<T>& field) {
  return [&field](std::shared_ptr<ui::View> view) { field = std::dynamic_pointer_cast<T>(view); };
}

}  // namespace

SpineListViewController::SpineListViewController() : ui::ViewController("SpineListViewController") {
  declareOutlet("myTableView", bind(myTableView_));
  declareOutlet("bookTitleLabel", bind(bookTitleLabel_));
  declareOutlet("chapterButton", bind(chapterButton_));
  declareOutlet("bookmarkButton", bind(bookmarkButton_));
  declareOutlet("closeButton", bind(closeButton_));
}

std::vector<std::string> SpineListViewController::bookmarkList() const {
  std::vector<std::string> texts;
  for (const auto& row : bookmarkRows_) texts.push_back(row.text);
  return texts;
}

// For example, a bookName_ of "A" gives the key "bookmarks_A".
std::string SpineListViewController::bookmarksKey() const { return foundation::format("bookmarks_%@", bookName_); }

// --- Life cycle ---

void SpineListViewController::viewDidLoad() {
  if (bookTitleLabel_) {
    bookTitleLabel_->setText(UserProfile::bookTag());
    bookTitleLabel_->setFont(graphics::Font::named("FZKai-Z03S", 17));
  }
  setUpButtons();
  // The pattern is taken from the reading style current at load time, and it is not redone when
  // the style changes while the view stays loaded.
  view()->setBackgroundColor(graphics::Fill::pattern(graphics::Image::named(ReadStyle::current().backgroundImg())));
  if (myTableView_) {
    myTableView_->setSeparatorColor(graphics::Fill::pattern(graphics::Image::named("dottedbg.png")));
    myTableView_->setBackgroundColor(graphics::Color::clear());
  }
}

// shared_from_this below needs the controller to be owned by a shared_ptr by the time its view
// loads, as chapterListFor makes it.
void SpineListViewController::setUpButtons() {
  const graphics::Image background = graphics::Image::named("bookmarklistbtn_bg.png");
  // The caps are half the image's width and height, truncated to int: a 41 × 30 image gives caps
  // of 20 and 15.
  const graphics::Image stretched = background.stretchable(static_cast<int>(background.size().width) / 2,
                                                           static_cast<int>(background.size().height) / 2);
  // The buttons live in this screen's view: their actions must not keep it.
  std::weak_ptr<SpineListViewController> weak =
      std::static_pointer_cast<SpineListViewController>(shared_from_this());
  // Wraps a member function in an action that runs it only while the controller still exists, so a
  // tap after the controller has gone does nothing.
  auto action = [weak](void (SpineListViewController::*step)()) {
    return [weak, step] {
      if (auto self = weak.lock()) ((*self).*step)();
    };
  };
  // A missing outlet gives a null button, which the loop skips, so no action is installed for it.
  const std::pair<GradientButton*, GradientButton::StoredAction> buttons[] = {
      {bookmarkButton_.get(), action(&SpineListViewController::showBookmarks)},
      {chapterButton_.get(), action(&SpineListViewController::showChapters)},
      {closeButton_.get(), action(&SpineListViewController::close)},
  };
  for (const auto& [button, stored] : buttons) {
    if (!button) continue;
    button->setGradientOpacity(0);
    button->setBackgroundImage(stretched);
    button->titleLabel()->setFont(graphics::Font::systemFont(12));
    button->setTitleColor(graphics::Color::darkGray());
    button->handleControlEvent(ui::ControlEvent::touchUpInside, stored);
  }
}

void SpineListViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Scrolls to the current chapter's row in section 0, without animation, whichever segment is
  // shown.
  if (myTableView_) myTableView_->scrollToRowAtIndexPath({0, currentSpineIndex_}, ui::TableViewScrollPosition::top, false);
}

void SpineListViewController::viewDidUnload() {
  myTableView_.reset();
  bookTitleLabel_.reset();
  chapterButton_.reset();
  bookmarkButton_.reset();
  closeButton_.reset();
  bookName_.clear();
}

// --- The buttons ---

void SpineListViewController::showBookmarks() {
  // The bookmarks are read from the store again on every press, so entries added or removed since
  // then are shown.
  segIndex_ = bookmarks;
  readBookmarks();
  if (myTableView_) myTableView_->reloadData();
}

void SpineListViewController::showChapters() {
  segIndex_ = chapters;
  // Without a table the segment still switches, so a later reload lists chapters.
  if (!myTableView_) return;
  myTableView_->reloadData();
  myTableView_->scrollToRowAtIndexPath({0, currentSpineIndex_}, ui::TableViewScrollPosition::top, false);
}

void SpineListViewController::close() {
  // Closing without a choice stores shouldReload as false; only chooseBookmark sets it to true.
  UserProfile::setShouldReload(false);
  dismissViewController(true);
}

// Only entries that are text and read back as records are listed; each row
// remembers where its entry lies in the stored array.
void SpineListViewController::readBookmarks() {
  // A missing key gives an empty array, and then no rows.
  storedBookmarks_ = foundation::UserDefaults::standard().getArray(bookmarksKey()).value_or(foundation::Array{});
  bookmarkRows_.clear();
  for (std::size_t i = 0; i < storedBookmarks_.size(); ++i) {
    const std::string* text = storedBookmarks_[i].asString();
    if (!text) continue;
    // Here i is the entry's index in the stored array, which differs from the row number once an
    // entry is skipped. For example, the stored array [record, 7, record] gives two rows, with
    // storedIndex 0 and 2.
    if (auto record = BookmarkRecord::parse(*text)) bookmarkRows_.push_back({i, *text, *record});
  }
}

// --- The table ---

int SpineListViewController::numberOfRowsInSection(ui::TableView&, int) {
  // The section is ignored, so the table has a single section.
  return static_cast<int>(segIndex_ == chapters ? spineTitle_.size() : bookmarkRows_.size());
}

std::shared_ptr<ui::TableViewCell> SpineListViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  ui::IndexPath indexPath) {
  // A reused cell keeps the settings of its last row, which is why the title's font and colour are
  // set again below on every call.
  auto cell = tableView.dequeueReusableCell("Cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::value1, "Cell");
  ui::Label& title = *cell->textLabel();
  title.setLineBreakMode(ui::LineBreakMode::middleTruncation);
  title.setAdjustsFontSizeToFitWidth(true);
  title.setFont(graphics::Font::named("FZLanTingHeiS-R-GB", 15));
  title.setTextColor(graphics::Color::darkGray());
  title.setNumberOfLines(0);

  const auto row = static_cast<std::size_t>(indexPath.row);
  if (segIndex_ == chapters) {
    // A row beyond the titles shows an empty title instead of reading past the vector.
    title.setText(row < spineTitle_.size() ? spineTitle_[row] : std::string());
    if (indexPath.row == currentSpineIndex_) {
      // Only the current chapter is brown, and the dark gray set above clears the brown from a
      // reused cell.
      title.setTextColor(kCurrentChapterColor);
    } else {
      cell->contentView().setBackgroundColor(graphics::Color::clear());
    }
  } else if (row < bookmarkRows_.size()) {
    const BookmarkRecord& mark = bookmarkRows_[row].record;
    // Pages are shown counted from 1: a pageIndex of 4 with a pageCount of 12 appears as 5/12
    // after the chapter title.
    title.setText(foundation::format("%@(第%d/%d页)", mark.chapterTitle, mark.pageIndex + 1, mark.pageCount));
  }
  cell->setBackgroundColor(graphics::Color::clear());
  if (cell->backgroundView()) cell->backgroundView()->setBackgroundColor(graphics::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
  return cell;
}

void SpineListViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  if (segIndex_ == bookmarks) {
    chooseBookmark(indexPath.row);
  } else {
    chooseChapter(indexPath.row);
  }
  // The list closes after every selection, including a bookmark row that chooseBookmark rejects as
  // out of range.
  dismissViewController(true);
}

void SpineListViewController::chooseChapter(int32_t row) {
  // A chosen chapter always opens at page 0, and the store is synced before the delegate is told.
  UserProfile::setUserCurrentSpine(row);
  UserProfile::setUserCurrentPage(0);
  UserProfile::sync();
  if (auto listener = delegate_.lock()) listener->didFinishChooseSpine(row);
}

// A record's numbers may be anything the store held: the chapter is brought
// into the book (and then opens at its first page, as the reader does), the
// page to no less than the first, the text size into the sizes the reader has.
void SpineListViewController::chooseBookmark(int32_t row) {
  if (row < 0 || static_cast<std::size_t>(row) >= bookmarkRows_.size()) return;
  const BookmarkRecord& mark = bookmarkRows_[row].record;
  // std::max keeps the upper bound at 0 for an empty title list, because std::clamp needs the
  // lower bound to be no greater than the upper.
  const int32_t lastChapter = std::max<int32_t>(0, static_cast<int32_t>(spineTitle_.size()) - 1);
  const int32_t chapter = std::clamp(mark.chapterIndex, 0, lastChapter);
  // With 10 titles, lastChapter is 9. A record at chapter 12, page 30 opens chapter 9 at page 0. A
  // record at chapter 3, page −2 opens chapter 3 at page 0.
  const int32_t page = chapter == mark.chapterIndex ? std::max(0, mark.pageIndex) : 0;
  UserProfile::setUserCurrentSpine(chapter);
  UserProfile::setUserCurrentPage(page);
  // A stored size of 50 becomes 37, and a size of 8 becomes 13.
  UserProfile::setUserCurrentTextSize(std::clamp(mark.textSize, kSmallestTextSize, kLargestTextSize));
  UserProfile::setShouldReload(true);
  UserProfile::sync();
  if (auto listener = delegate_.lock()) listener->didFinishChooseBookMark(row);
}

// Only bookmark rows offer the swipe to delete.
bool SpineListViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) { return segIndex_ != chapters; }

void SpineListViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 ui::IndexPath indexPath) {
  // Any other editing style, or an edit while chapters are shown, changes nothing.
  if (segIndex_ != bookmarks || style != ui::TableViewCellEditingStyle::deleteRow) return;
  deleteBookmark(indexPath.row);
}

// Removes the entry the row shows, and no other, from the array as it was
// read; the entries that are not listed stay as they were.
void SpineListViewController::deleteBookmark(int32_t row) {
  if (row < 0 || static_cast<std::size_t>(row) >= bookmarkRows_.size()) return;
  // The erase uses storedIndex, so unreadable entries and equal texts elsewhere in the array are
  // kept. Deleting the second of the rows with storedIndex 0 and 2 removes stored entry 2.
  storedBookmarks_.erase(storedBookmarks_.begin() + static_cast<std::ptrdiff_t>(bookmarkRows_[row].storedIndex));
  auto& store = foundation::UserDefaults::standard();
  store.set(bookmarksKey(), storedBookmarks_);
  store.synchronize();
  // Reading the bookmarks again rebuilds the rows, whose stored indexes past the erased entry have
  // each shifted down by one.
  readBookmarks();
  if (myTableView_) myTableView_->reloadData();
}
