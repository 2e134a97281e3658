#pragma once
#include <cstddef>
#include <string_view>

#include "platform/graphics/LineBreaker.h"
#include "platform/graphics/TextStyle.h"

namespace graphics {

// Cuts one long text into successive frames of one width and height (the
// pages of a chapter), telling where each frame ends. A frame ends exactly
// where TextFramesetter::createFrame would end it for the frame's own text:
// both break lines with LineBreaker. The lines past one frame's end start
// the next frame where they would break the same for the next frame's own
// text, so ordinary text is shaped about once; a frame that starts inside a
// run with no break opportunity, or after a frame cut by its limit, is laid
// out from its own start.
class TextFrameCutter {
 public:
  TextFrameCutter(TextStyle style, double width, double height);

  // The bytes of `text` that a frame beginning at `start` holds, when it is
  // given at most `limit` bytes (ending on a character boundary): the whole
  // lines that fit the height, as createFrame(text.substr(start, limit))
  // counts them; 0 when not even one line fits. `text` (valid UTF-8) must be
  // the same text at every call, and each start at or after the last frame's.
  std::size_t frameLength(std::string_view text, std::size_t start, std::size_t limit);

  // Bytes laid out so far: shaped text, repeats included.
  std::size_t bytesLaidOut() const { return breaker_.bytesLaidOut(); }
  // The longest text handed to pango at once to break into lines.
  std::size_t largestPieceBroken() const { return breaker_.largestPieceBroken(); }

 private:
  // A line as a frame places it: the bottom of the lines above it, whether
  // it is the frame's first and starts a paragraph.
  struct Placing {
    double bottom = 0;
    bool first = true;
    bool paragraphStart = true;
  };

  double placedTop(const Placing& line) const;
  // Where the lines of text[start, end) laid out alone stop fitting.
  std::size_t fitAlone(std::string_view text, std::size_t start, std::size_t end);
  std::size_t finish(std::size_t start, std::size_t frameEnd, std::size_t limitEnd);

  TextStyle style_;
  double height_ = 0;
  LineBreaker breaker_;
  bool lastCutByLimit_ = false;  // the last frame ended at its limit
};

}  // namespace graphics
