#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextFrame.h"
#include "reader/JJPage.h"
#include "reader/TextAttributes.h"

namespace graphics {
class Context;
class TextFramesetter;
}  // namespace graphics

// One chapter file laid out into pages. The file is read and the whole
// chapter cut into pages at the first page request; the attributes and page
// rectangle of that request stay the chapter's for good (a new text size or
// style takes a new chapter). Main thread.
class JJChapter {
 public:
  // Markers of a page request: the page before the last, and the last page.
  static constexpr uint32_t kPageBeforeLast = 999;
  static constexpr uint32_t kLastPage = 1000;
  // Code units a page is given at most: a page never holds more.
  static constexpr std::size_t kPhonePageLimit = 500;
  static constexpr std::size_t kTabletPageLimit = 2000;
  // A chapter file larger than this many bytes reads as unreadable; a
  // novel's chapter is far smaller. The setting "chapterSizeLimit" (bytes)
  // of the configuration changes it.
  static constexpr std::size_t kDefaultChapterSizeLimit = 8 * 1024 * 1024;
  static std::size_t chapterSizeLimit();

  // Does not read the file.
  explicit JJChapter(std::string path);
  ~JJChapter();
  JJChapter(JJChapter&&) noexcept;
  JJChapter& operator=(JJChapter&&) noexcept;

  // The page to show for `index`: 999 gives the page before the last (when
  // there are two or more), an index at or past the end the last page, any
  // other index that page. Lays the chapter out first if needed. The page
  // stays valid until the pages are released.
  const JJPage* loadPage(uint32_t index, const TextAttributes& attributes, const graphics::Rect& frame);
  // The page-picking rule alone, for `count` pages (at least 1).
  static uint32_t pickPageIndex(uint32_t index, uint32_t count);

  // The laid-out lines of a page of this chapter, ready to draw. The few
  // pages drawn or prepared last are kept; others are laid out again.
  std::shared_ptr<const graphics::TextFrame> textFrame(const JJPage& page);
  // Draws the page's lines with the page rectangle's top edge 20 points
  // below its y, in view coordinates.
  void drawPage(graphics::Context& context, const JJPage& page);
  // Lays out and shapes the lines of page `index` (picked as loadPage()
  // picks it) ahead of its draw, so that drawing it costs only its glyphs.
  // Does nothing before the chapter's first layout, which stays its first
  // page request's.
  void preparePage(uint32_t index);

  // Forgets the text and the pages; the next request reads and lays out anew.
  void releaseAllPages();

  const std::string& path() const { return path_; }
  // The file name without its extension; also the chapter's description.
  const std::string& title() const { return title_; }
  const std::string& description() const { return title_; }
  const std::string& author() const { return author_; }

  // The chapter text as laid out (line ends "\n"), once read.
  const std::optional<std::string>& contents() const { return contents_; }
  // The attributes of the first layout, once laid out.
  const std::optional<TextAttributes>& contentsAttributes() const { return contentsAttributes_; }
  // The page rectangle of the first layout, shared by every page.
  const graphics::Rect& pageFrame() const { return pageFrame_; }

  const std::vector<JJPage>& pages() const { return pages_; }
  uint32_t estimatedPages() const { return estimatedPages_; }
  uint32_t totalCharacters() const { return totalCharacters_; }
  // Bytes of the chapter shaped to cut it into pages (drawing not counted).
  std::size_t bytesLaidOut() const { return bytesLaidOut_; }
  // Bytes of pages laid out and shaped again to be drawn, ahead or at their draw.
  std::size_t bytesShapedForDrawing() const { return bytesShapedForDrawing_; }

  // The page the reader is on in this chapter; the reader screen keeps it here.
  uint32_t lastReadPage() const { return lastReadPage_; }
  void setLastReadPage(uint32_t page) { lastReadPage_ = page; }

 private:
  void readContents(const TextAttributes& attributes);
  void layoutPages(const graphics::Rect& frame);

  std::string path_;
  std::string title_;
  std::string author_;
  std::optional<std::string> contents_;
  std::optional<TextAttributes> contentsAttributes_;
  graphics::Rect pageFrame_;
  std::vector<JJPage> pages_;
  bool laidOut_ = false;
  uint32_t estimatedPages_ = 0;
  uint32_t totalCharacters_ = 0;
  uint32_t lastReadPage_ = 0;
  std::size_t bytesLaidOut_ = 0;
  std::size_t bytesShapedForDrawing_ = 0;

  // The pages drawn or prepared last, by their byte offset, most recent first.
  std::unique_ptr<graphics::TextFramesetter> framesetter_;
  std::vector<std::pair<std::size_t, std::shared_ptr<const graphics::TextFrame>>> drawnFrames_;
};
