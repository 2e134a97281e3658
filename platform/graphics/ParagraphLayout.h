#pragma once
#include <cstddef>
#include <memory>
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
// does not fit (CJK text breaks between characters); a width of 0 breaks at
// every opportunity. Empty text has no lines.
//
// The layout is kept, so drawing a line shapes nothing again. Main thread.
class ParagraphLayout {
 public:
  // `text` is valid UTF-8; ranges outside it are ignored, the rest of the
  // text takes `look`.
  ParagraphLayout(std::string text, TextLook look, const std::vector<StyledRange>& ranges, double width,
                  std::optional<double> lineHeight);
  ~ParagraphLayout();
  ParagraphLayout(ParagraphLayout&&) noexcept;
  ParagraphLayout& operator=(ParagraphLayout&&) noexcept;

  const std::string& text() const { return text_; }
  // Offsets are bytes into text(); tops are from the paragraph's top.
  const std::vector<TextLine>& lines() const { return lines_; }
  double height() const { return lines_.empty() ? 0 : lines_.back().top + lines_.back().height; }

  // Draws line `index` with the top-left corner of its line box at `origin`.
  void drawLine(Context& context, std::size_t index, Point origin) const;
  // The byte offset of the character under `x` (from the line box's left) on
  // line `index`; the line's end when x lies past it.
  std::size_t offsetAt(std::size_t index, double x) const;

 private:
  struct Pango;
  std::string text_;
  std::vector<TextLine> lines_;
  std::unique_ptr<Pango> pango_;
};

}  // namespace graphics
