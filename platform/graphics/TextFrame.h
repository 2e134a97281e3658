#pragma once
#include <cairo.h>

typedef struct _PangoContext PangoContext;

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextStyle.h"

namespace graphics {

class Context;

// One laid-out line of a frame. Offsets are UTF-8 bytes into the frame's text;
// positions are points from the frame's top-left corner, y downwards.
struct TextLine {
  std::size_t start = 0;
  std::size_t length = 0;  // what is drawn: without the paragraph's line end
  double x = 0;
  double top = 0;
  double baseline = 0;
  double height = 0;
  double width = 0;
};

// The whole lines of a text that fit a rectangle, from the start of the text,
// ready to draw. Made by TextFramesetter; holds its own copy of those lines'
// text, so it outlives the text and the framesetter it came from.
class TextFrame {
 public:
  TextFrame() = default;

  // The text of the lines that fit, with their line ends.
  const std::string& text() const { return text_; }
  std::size_t visibleBytes() const { return text_.size(); }
  // The same length in UTF-16 code units.
  std::size_t visibleLength() const { return visibleLength_; }

  const std::vector<TextLine>& lines() const { return lines_; }
  const TextStyle& style() const { return style_; }
  // The rectangle's size the lines were fitted to.
  Size size() const { return size_; }
  // The bottom of the last line, 0 without lines.
  double usedHeight() const { return lines_.empty() ? 0 : lines_.back().top + lines_.back().height; }

  // Draws the lines in the style's colour with the frame's top-left corner at
  // `origin`, in the context's current user space (any scale). The lines are
  // shaped for the context's font smoothing at the first draw and kept for
  // the next ones with the same smoothing.
  void draw(cairo_t* cr, Point origin) const;
  // The same through a drawing context, faded by its alpha.
  void draw(Context& context, Point origin) const;

  // Shapes the lines ahead of their first draw, for a context with font
  // smoothing and subpixel positioning on (every context's default), so that
  // drawing them costs only their glyphs. Returns the bytes it shaped: none
  // when they were shaped already.
  std::size_t shapeLines() const;
  // Whether shaped lines are kept (for a context of any smoothing).
  bool hasShapedLines() const { return shaped_ != nullptr; }

 private:
  friend class TextFramesetter;
  struct ShapedLines;
  void drawLines(cairo_t* cr, Point origin, double alpha) const;
  std::size_t shapeLinesFor(PangoContext* context) const;

  std::string text_;
  std::size_t visibleLength_ = 0;
  std::vector<TextLine> lines_;
  TextStyle style_;
  Size size_;
  // The lines as shaped for the smoothing of the last draw or shapeLines().
  mutable std::shared_ptr<const ShapedLines> shaped_;
};

}  // namespace graphics
