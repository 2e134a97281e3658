#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextFrame.h"

namespace graphics {

class Context;

// How one stretch of a paragraph looks.
struct TextLook {
  Font font;
  Color color = Color::black();
  bool underline = false;
  friend bool operator==(const TextLook&, const TextLook&) = default;
};

// A stretch of a paragraph's text (UTF-8 byte offsets) in a look of its own.
struct StyledRange {
  std::size_t start = 0;
  std::size_t length = 0;
  TextLook look;
};

// One paragraph of styled text wrapped into a width, as a web page sets it:
// with a line height every line box is exactly that high, the glyphs centred
// in it (CSS half-leading); without one each line is as high as its fonts
// ask. Lines break at word boundaries, or between characters where a word
// does not fit (CJK text breaks between characters, and a run with no break
// opportunity is cut where the width ends); a width of 0 breaks at every
// opportunity. Empty text has no lines.
//
// Whatever its length and shape, a paragraph is laid out in time linear in
// its length: pango, whose cost grows faster than the text it is given (a
// run it cannot break is shaped again for every line) and whose 32-bit units
// overflow past about two million pixels of unwrapped text, is only ever
// handed a piece of a few lines' worth. The paragraph keeps its lines and
// looks, not pango's layouts: drawing a line shapes that line alone again,
// so what a paragraph holds stays a small multiple of its text. Main thread.
class ParagraphLayout {
 public:
  // `text` is valid UTF-8. `ranges` come in order and do not overlap (one
  // that overlaps the one before starts where that one ends); parts outside
  // the text are ignored, and the rest of the text takes `look`.
  ParagraphLayout(std::string text, TextLook look, std::vector<StyledRange> ranges, double width,
                  std::optional<double> lineHeight);

  const std::string& text() const { return text_; }
  double width() const { return width_; }
  // The look of the text outside every range.
  const TextLook& look() const { return look_; }
  // Offsets are bytes into text(); tops are from the paragraph's top.
  const std::vector<TextLine>& lines() const { return lines_; }
  double height() const { return lines_.empty() ? 0 : lines_.back().top + lines_.back().height; }

  // Draws line `index` with the top-left corner of its line box at `origin`.
  void drawLine(Context& context, std::size_t index, Point origin) const;
  // The byte offset of the character under `x` (from the line box's left) on
  // line `index`; the line's end when x lies past it.
  std::size_t offsetAt(std::size_t index, double x) const;

  // What laying the paragraph out asked of pango: the pieces it was handed,
  // their bytes together (pieces overlap by the lines laid out again) and
  // the largest piece.
  struct Work {
    std::size_t pieces = 0;
    std::size_t bytes = 0;
    std::size_t largestPiece = 0;
  };
  const Work& work() const { return work_; }

 private:
  class Breaker;
  struct Pango;

  std::string text_;
  TextLook look_;
  std::vector<StyledRange> ranges_;
  double width_ = 0;
  std::vector<TextLine> lines_;
  Work work_;
};

}  // namespace graphics
