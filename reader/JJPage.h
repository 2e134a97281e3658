#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/graphics/Geometry.h"

// A run of a chapter's text in UTF-16 code units.
struct TextRange {
  int32_t location = 0;
  int32_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One screenful of a chapter: where its text lies in the chapter, in code
// units and in the bytes of the UTF-8 text. A chapter may hold hundreds of
// thousands of pages, so a page keeps nothing else; its chapter lays the
// lines out again when the page is drawn (JJChapter::textFrame).
class JJPage {
 public:
  // Distance from the rectangle's y to where its top edge is drawn in the page view.
  static constexpr double kTextTopOffset = 20;

  // The page rectangle for a page view of `viewSize`: (10, 10, W - 20, H - 80)
  // on a phone, (60, 40, W - 120, H - 140) on a tablet.
  static graphics::Rect rectForViewSize(graphics::Size viewSize);
  // Where a page rectangle's top-left corner lands in the page view: its top
  // edge 20 points below the rectangle's y (30 on a phone, 60 on a tablet).
  static graphics::Point textOrigin(const graphics::Rect& frame) { return {frame.x(), frame.y() + kTextTopOffset}; }

  JJPage(TextRange range, std::size_t byteOffset, std::size_t byteLength)
      : textRange_(range), byteOffset_(static_cast<uint32_t>(byteOffset)), byteLength_(static_cast<uint32_t>(byteLength)) {}

  TextRange textRange() const { return textRange_; }
  std::size_t byteOffset() const { return byteOffset_; }
  std::size_t byteLength() const { return byteLength_; }

 private:
  TextRange textRange_;
  // Chapters are far below 4 GB (JJChapter::chapterSizeLimit).
  uint32_t byteOffset_ = 0;
  uint32_t byteLength_ = 0;
};
