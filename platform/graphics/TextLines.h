#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace graphics {

class Context;

// Short texts in one font, as labels and buttons set them: wrapped into a
// width, measured, drawn line by line. (Pages of a book go through
// TextFramesetter instead.)

enum class LineWrap { word, character };

// One line of wrapped text. Offsets are UTF-8 bytes into the text given;
// sizes are points.
struct WrappedLine {
  std::size_t start = 0;
  std::size_t length = 0;  // without the paragraph's line end
  double width = 0;
  double height = 0;
  double baseline = 0;  // from the line's top
};

// The lines of `text` within `width`: by words, or between characters where a
// word does not fit (word), or between any characters (character). A width of
// 0 or less wraps only at the text's own line ends. Empty text gives no lines.
std::vector<WrappedLine> wrapText(std::string_view text, const Font& font, double width, LineWrap wrap);

// The byte offsets where a user-perceived character may begin or end, from 0
// to text.size(): truncation cuts only there.
std::vector<std::size_t> characterBoundaries(std::string_view text);

// One line of text (no wrapping; line ends are drawn as spaces would be) with
// the top-left corner of its line box at `origin`, faded by the context's alpha.
void drawTextLine(Context& context, std::string_view text, const Font& font, Color color, Point origin);

}  // namespace graphics
