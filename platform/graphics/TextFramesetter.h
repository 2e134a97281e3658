#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/graphics/TextFrame.h"

namespace graphics {

// Lays text out in one style and one width, frame after frame, on one pango
// layout that it keeps. A frame holds the whole lines that fit its height from
// the start of its text: wrapped at word boundaries, or between characters
// where a word does not fit (CJK text breaks between characters), each line
// as high as its fonts ask, lines of one paragraph `lineSpacing` apart and
// paragraphs `paragraphSpacing` apart.
//
// Framesetting successive frames of one long text is the common use (pages
// of a chapter): each frame first lays out only a prefix of its text, sized
// from the frame before, and falls back to the whole text when the prefix
// cannot decide. The result is always the same as laying out the whole text.
class TextFramesetter {
 public:
  TextFramesetter(TextStyle style, double width);
  ~TextFramesetter();
  TextFramesetter(const TextFramesetter&) = delete;
  TextFramesetter& operator=(const TextFramesetter&) = delete;

  const TextStyle& style() const { return style_; }
  double width() const { return width_; }

  // `text` is valid UTF-8.
  TextFrame createFrame(std::string_view text, double height);

 private:
  bool fitLines(std::string_view text, bool isPrefix, double height, TextFrame& frame);
  std::size_t prefixLength(std::string_view text, int attempt) const;

  TextStyle style_;
  double width_ = 0;
  struct Pango;
  std::unique_ptr<Pango> pango_;
  // The shape of the last frame, to size the next prefix.
  bool haveLastFrame_ = false;
  std::size_t lastVisibleBytes_ = 0;
  std::size_t lastLongestLineBytes_ = 0;
};

}  // namespace graphics
