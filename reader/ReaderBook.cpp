/*
 * Free functions for the reader with no state of their own: chapter titles and paths kept inside
 * the book folder, a saved position kept inside the book, chapter text, per-book bookmarks in user
 * defaults, and tap mapping.
 */
#include "reader/ReaderBook.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "components/TipOverlay.h"
#include "platform/foundation/CurrentDate.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Toolbar.h"

int32_t chapterCountOf(const EpubContent* book) { return book ? static_cast<int32_t>(book->_spine.size()) : 0; }

std::string chapterTitleOf(const EpubContent* book, int32_t index) {
  if (!book || index < 0) return {};
  // A missing title falls back to the file name without extension, so "text/ch3.txt" gives "ch3";
  // an index past both lists gives empty.
  if (static_cast<size_t>(index) < book->_spineTitle.size()) return book->_spineTitle[index];
  if (static_cast<size_t>(index) < book->_spine.size()) return std::filesystem::path(book->_spine[index]).stem().string();
  return {};
}

std::string chapterPathOf(const EpubContent* book, int32_t index) {
  if (!book || index < 0 || static_cast<size_t>(index) >= book->_spine.size()) return {};
  const std::string& entry = book->_spine[index];
  // Normalised first, so "text/../01.txt" is read; what still climbs out after
  // that leaves the folder.
  const std::filesystem::path relative = std::filesystem::path(entry).lexically_normal();
  // "a/../../b.txt" normalises to "../b.txt" and "/b.txt" is absolute; both give an empty path,
  // which readChapterText turns into ".".
  if (entry.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..") return {};
  return foundation::format("%@/%@", book->prePath, relative.string());
}

// Only an out-of-range chapter moves the position, and then the page resets to 0: chapter 9 of a
// 5-chapter book becomes 4, and with no chapters it becomes 0.
void bringPositionIntoBook(int32_t& chapter, int32_t& page, int32_t chapterCount) {
  const int32_t clamped = std::clamp(chapter, 0, std::max(0, chapterCount - 1));
  if (clamped == chapter) return;
  chapter = clamped;
  page = 0;
}

// An empty path and an unreadable, empty or non-UTF-8 file all give "."; no size limit is passed
// and "\r\n" is kept.
std::string readChapterText(const std::string& path) {
  auto text = path.empty() ? std::nullopt : foundation::readFile(path);
  if (!text || text->empty() || !foundation::text::isValidUtf8(*text)) return ".";
  return std::move(*text);
}

// Bookmarks are strings in an array under "bookmarks_" plus the book name; a text already there is
// not added twice, and the result says whether it was added.
bool addBookmark(const std::string& bookName, const BookmarkRecord& record) {
  auto& store = foundation::UserDefaults::standard();
  const std::string key = "bookmarks_" + bookName;
  foundation::Array marks = store.getArray(key).value_or(foundation::Array{});
  const std::string text = record.text();
  const bool present = std::any_of(marks.begin(), marks.end(), [&](const foundation::Value& v) {
    return v.asString() && *v.asString() == text;
  });
  if (!present) marks.push_back(foundation::Value(text));
  store.set(key, std::move(marks));
  store.synchronize();
  return !present;
}

const char* bookmarkTip(bool added) { return added ? "已加入书签." : "书签已存在."; }

// Overlays the text on the view, hides it after a delay of 1.0, and returns the overlay.
std::shared_ptr<TipOverlay> showReaderTip(const std::shared_ptr<ui::View>& view, const std::string& text) {
  auto tip = TipOverlay::over(view);
  tip->setCustomView(std::make_shared<ui::ImageView>());
  tip->setMode(TipOverlay::Mode::customView);
  tip->setLabelText(text);
  tip->show(true);
  tip->hideAfterDelay(1.0);
  return tip;
}

// 24-hour clock, e.g. "09:05".
std::string readerClockText() {
  return foundation::formatDate(foundation::currentDate(), "HH:mm");
}

// Removes every item whose custom view is the button; a null button changes nothing.
void removeToolbarButton(ui::Toolbar& toolbar, const ui::View* button) {
  if (!button) return;
  auto items = toolbar.items();
  std::erase_if(items, [&](const auto& item) { return item->customView().get() == button; });
  toolbar.setItems(std::move(items));
}

// Tablet and 568-point phone zones are fixed; other phones take the first value from the argument.
TapZones readerTapZones(int bottomOn480Phones) {
  if (foundation::Device::isTablet()) return {964, 150, 618};
  if (foundation::Device::isPhone568()) return {500, 100, 220};
  return {bottomOn480Phones, 100, 220};
}

TapZone tapZoneOf(const std::vector<std::string>& tapPoint, const TapZones& zones) {
  if (tapPoint.size() != 2) return TapZone::ignored;
  // The digits before the decimal point of each "%f" text.
  const long x = std::strtol(tapPoint[0].c_str(), nullptr, 10);
  const long y = std::strtol(tapPoint[1].c_str(), nullptr, 10);
  // On a 568-point phone at y 300, x 50 goes back, x 300 forward and x 150 shows the controls; a y
  // below 64 or past the bottom limit is ignored.
  if (y < 64 || y > zones.bottom) return TapZone::ignored;
  if (x < zones.left) return TapZone::back;
  if (x > zones.right) return TapZone::forward;
  return TapZone::controls;
}
