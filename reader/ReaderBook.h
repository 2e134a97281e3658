#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reader/BookMark.h"
#include "reader/EpubContent.h"

namespace ui {
class Toolbar;
class View;
}  // namespace ui
class TipOverlay;

// What both readers do alike with the book they show, its bookmarks, their
// tips, clock and tap zones.

int32_t chapterCountOf(const EpubContent* book);
// The chapter title shown for `index`: its entry of the title list, or the
// chapter file's name when the list is short; empty outside the book.
std::string chapterTitleOf(const EpubContent* book, int32_t index);
// The chapter file's path. A spine entry is a path inside the book folder;
// one that would leave it (absolute, or climbing out through ".." once
// normalised) gives the empty path, read as a chapter that cannot be read.
std::string chapterPathOf(const EpubContent* book, int32_t index);
// A stored or bookmarked chapter may lie outside a book that was replaced by
// a shorter one: such a chapter is brought into the book and opened at page 0.
void bringPositionIntoBook(int32_t& chapter, int32_t& page, int32_t chapterCount);
// The chapter file's text; "." for one that cannot be read as UTF-8 text.
std::string readChapterText(const std::string& path);

// Adds `record` to the book's bookmarks under "bookmarks_<title>" unless an
// equal one is there; the array is written back and the store synchronized
// either way. Returns whether it was added.
bool addBookmark(const std::string& bookName, const BookmarkRecord& record);
// The tip that answers the bookmark command.
const char* bookmarkTip(bool added);

// A short tip over the reader's view, hidden after 1.0 s; a new overlay each time.
std::shared_ptr<TipOverlay> showReaderTip(const std::shared_ptr<ui::View>& view, const std::string& text);
// The clock: the time now as "HH:mm" in the device's time zone.
std::string readerClockText();

// Takes the item whose custom view is `button` out of the toolbar.
void removeToolbarButton(ui::Toolbar& toolbar, const ui::View* button);

// The page's tap zones: taps above y 64 or below `bottom` do nothing; x
// below `left` turns back, above `right` forward, between toggles the controls.
struct TapZones {
  int bottom;
  int left;
  int right;
};
// On a tablet and a 568-point phone the zones are the same in both readers;
// 480-point phones take the reader's own bottom bound.
TapZones readerTapZones(int bottomOn480Phones);
enum class TapZone { ignored, back, controls, forward };
// Where a tap reported as "%f" texts lands; a malformed report is ignored.
TapZone tapZoneOf(const std::vector<std::string>& tapPoint, const TapZones& zones);
