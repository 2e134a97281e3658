#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextFrame.h"

namespace graphics {
class Context;
class TextFramesetter;
}  // namespace graphics

// A run of a chapter's text in UTF-16 code units.
struct TextRange {
  int32_t location = 0;
  int32_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One screenful of a chapter: the whole lines of its text that fit the page
// rectangle, laid out and ready to draw.
class JJPage {
 public:
  // Distance from the rectangle's y to where its top edge is drawn in the page view.
  static constexpr double kTextTopOffset = 20;

  // The page rectangle for a page view of `viewSize`: (10, 10, W - 20, H - 80)
  // on a phone, (60, 40, W - 120, H - 140) on a tablet.
  static graphics::Rect rectForViewSize(graphics::Size viewSize);

  // Lays out `text`, the chapter text that starts at code unit `location`,
  // into `frame` with `framesetter` (set up for the frame's width). The page
  // takes the whole lines that fit; when not even one line fits it still
  // takes the text's first code point, so that pagination always advances.
  JJPage(graphics::TextFramesetter& framesetter, std::string_view text, int32_t location, graphics::Rect frame);

  const graphics::Rect& frame() const { return frame_; }
  TextRange textRange() const { return textRange_; }
  const graphics::TextFrame& textFrame() const { return textFrame_; }
  // The UTF-8 bytes of the chapter text the page takes (textRange's length in bytes).
  std::size_t byteLength() const { return byteLength_; }

  // Where the rectangle's top-left corner lands in the page view: the top
  // edge 20 points below the rectangle's y (30 on a phone, 60 on a tablet).
  graphics::Point textOrigin() const { return {frame_.x(), frame_.y() + kTextTopOffset}; }

  // Draws the page's lines at textOrigin() in view coordinates.
  void draw(graphics::Context& context) const;
  void draw(cairo_t* cr) const;

 private:
  graphics::Rect frame_;
  TextRange textRange_;
  graphics::TextFrame textFrame_;
  std::size_t byteLength_ = 0;
};
