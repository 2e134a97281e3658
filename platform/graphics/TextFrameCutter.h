#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/TextStyle.h"

namespace graphics {

// Cuts one long text into successive frames of one width and height (the
// pages of a chapter), telling where each frame ends. A frame ends exactly
// where TextFramesetter::createFrame would end it for the frame's own text,
// but the text is laid out in long stretches whose lines serve every frame
// they reach, so each stretch is shaped once: the lines past one frame's end
// start the next frame.
class TextFrameCutter {
 public:
  TextFrameCutter(TextStyle style, double width, double height);
  ~TextFrameCutter();
  TextFrameCutter(const TextFrameCutter&) = delete;
  TextFrameCutter& operator=(const TextFrameCutter&) = delete;

  // The bytes of `text` that a frame beginning at `start` holds, when it is
  // given at most `limit` bytes (ending on a character boundary): the whole
  // lines that fit the height, as createFrame(text.substr(start, limit))
  // counts them; 0 when not even one line fits. `text` (valid UTF-8) must be
  // the same text at every call, and each start at or after the last frame's.
  std::size_t frameLength(std::string_view text, std::size_t start, std::size_t limit);

  // Bytes laid out so far: shaped text, repeats included.
  std::size_t bytesLaidOut() const { return bytesLaidOut_; }

 private:
  // One line of the current stretch, in bytes of the whole text.
  struct Line {
    std::size_t start = 0;
    std::size_t next = 0;  // where the line after it starts (past this one's line end)
    double height = 0;
    bool paragraphStart = false;
  };

  // A line as a frame places it: where it starts, the bottom of the lines
  // above it, whether it is the frame's first and starts a paragraph.
  struct Placing {
    std::size_t start = 0;
    double bottom = 0;
    bool first = true;
    bool paragraphStart = true;
  };

  // Lays text[from, end) out as the lines to walk. When the text goes on
  // past `end` (cut short), its last lines serve no later frame.
  void layOut(std::string_view text, std::size_t from, std::size_t end, bool cutShort);
  // From `from` to the end of the paragraph in which a stretch's bytes are
  // passed; for a frame ending at `frameEnd` that follows one cut by its
  // limit, only a little past that end.
  void layOutStretch(std::string_view text, std::size_t from, std::size_t frameEnd);
  void placeEmptyParagraphs(std::string_view text, std::size_t from);
  double emptyLineHeight();
  std::size_t trustedLineStartingAt(std::size_t position) const;
  double placedTop(const Placing& line) const;
  // Where the lines from `from` stop fitting when text[from.start, end) is laid out alone.
  std::size_t fitAlone(std::string_view text, const Placing& from, std::size_t end);
  std::size_t finish(std::size_t start, std::size_t frameEnd, std::size_t limitEnd);

  TextStyle style_;
  double width_ = 0;
  double height_ = 0;
  struct Pango;
  std::unique_ptr<Pango> pango_;
  std::vector<Line> lines_;
  std::size_t trustedLines_ = 0;  // the first lines_ that later frames may use
  std::size_t trustedEnd_ = 0;    // where those end
  bool lastCutByLimit_ = false;   // the last frame ended at its limit
  double emptyLineHeight_ = -1;   // once measured
  std::size_t bytesLaidOut_ = 0;
};

}  // namespace graphics
