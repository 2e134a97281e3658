#pragma once
#include <cstddef>
#include <string_view>

#include "platform/graphics/LineBreaker.h"
#include "platform/graphics/TextFrame.h"

namespace graphics {

// Lays text out in one style and one width, frame after frame, on one pango
// layout that it keeps. A frame holds the whole lines that fit its height from
// the start of its text: wrapped at word boundaries, or between characters
// where a word does not fit (CJK text breaks between characters), each line
// as high as its fonts ask, lines of one paragraph `lineSpacing` apart and
// paragraphs `paragraphSpacing` apart.
//
// Lines are broken by LineBreaker, lazily: a frame lays out little more of
// its text than it holds, whatever the text's length and shape (a run with no
// break opportunity is cut where the width ends).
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
  TextStyle style_;
  double width_ = 0;
  LineBreaker breaker_;
};

}  // namespace graphics
