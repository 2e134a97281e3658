#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphics/TextStyle.h"

namespace graphics {

// One line as LineBreaker finds it. Offsets are bytes of the text given;
// sizes are points from the line's own top-left corner.
struct BrokenLine {
  std::size_t start = 0;
  std::size_t next = 0;    // where the line after it starts (past this one's line end)
  std::size_t length = 0;  // what is drawn: without the paragraph's line end
  double x = 0;
  double width = 0;
  double height = 0;
  double ascent = 0;  // from the line's top to its baseline
  bool paragraphStart = false;
  // Cut inside a run that no line can break, where the width ends.
  bool cutInsideRun = false;
};

// Breaks a text of one style into lines of one width, lazily, in time linear
// in the text whatever its shape. Lines break at word boundaries, or between
// characters where a word does not fit (CJK text breaks between characters).
//
// Pango breaks ordinary text, in stretches that run to a paragraph's end, or
// in pieces of a long paragraph whose last lines are laid out again with the
// text after them. Pango cannot be handed a run with no break opportunity
// wider than the width: it shapes what is left of the run again for each of
// its lines. Such a run, found before pango sees it, is shaped once, in
// chunks, unwrapped, and cut where the width ends (between characters, or
// inside a character wider than the width on its own), as a browser's
// `overflow-wrap: anywhere` would; the line holding the end of the run goes
// back to pango with the text after it. A long run that fits the width (a
// letter under many combining marks) goes to pango a little at a time, a
// line a piece.
//
// The lines from a start depend only on the text from there. A run's cuts
// are measured from where its cutting began (shaping depends a little on
// what stands before a character), so a breaker started on a line inside a
// run may cut the rest of it otherwise: isFreshAt() tells where starting
// anew changes nothing. Main thread.
class LineBreaker {
 public:
  LineBreaker(const TextStyle& style, double width);
  ~LineBreaker();
  LineBreaker(const LineBreaker&) = delete;
  LineBreaker& operator=(const LineBreaker&) = delete;

  // Breaks `text` (valid UTF-8) from `from`, a line start, as if the text began
  // there: nothing before `from` is looked at but the byte before it (whether
  // a paragraph starts there). The text must outlive the breaking.
  void start(std::string_view text, std::size_t from);
  // The line at the current place, null past the text's end. Valid until advance() or start().
  const BrokenLine* line();
  void advance();

  // Whether line() would return the same lines after start(text, position)
  // with the same text.
  bool isFreshAt(std::string_view text, std::size_t position);

  // Bytes handed to pango so far: broken into lines or measured, repeats included.
  std::size_t bytesLaidOut() const;
  // The longest text pango was handed at once to break into lines.
  std::size_t largestPieceBroken() const { return largestPieceBroken_; }

 private:
  struct Pango;
  class RunCutter;

  void refill();
  void layOutPiece(std::size_t from);
  void breakWithPango(std::size_t from, std::size_t end, bool cutShort);
  void placeEmptyParagraphs(std::size_t from);
  double emptyLineHeight();
  // The first run in text[from, end) longer than a few bytes with no break
  // opportunity, and whether it is wider than the width.
  struct LongRun {
    std::size_t start = SIZE_MAX;
    bool wide = false;
  };
  LongRun firstLongRun(std::size_t from, std::size_t end);

  double width_ = 0;
  std::unique_ptr<Pango> pango_;
  std::unique_ptr<RunCutter> runs_;
  std::string_view text_;
  std::vector<BrokenLine> lines_;  // the lines found and not yet passed
  std::size_t index_ = 0;
  std::size_t trusted_ = 0;      // the first lines_ that stay as they are
  std::size_t trustedEnd_ = 0;   // where those end: the next line's start
  std::size_t wideRun_ = 0;      // a run to cut once the lines before it are passed
  bool haveWideRun_ = false;
  bool cutting_ = false;         // cutting a run, at trustedEnd_
  double emptyLineHeight_ = -1;  // once measured
  double emptyLineAscent_ = 0;
  std::size_t bytesBroken_ = 0;
  std::size_t largestPieceBroken_ = 0;
};

}  // namespace graphics
