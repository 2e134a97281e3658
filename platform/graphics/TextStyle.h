#pragma once
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace graphics {

// How a block of text is set: its font, the extra space after each paragraph,
// the extra space between the lines of one paragraph, and its colour.
struct TextStyle {
  Font font;
  double paragraphSpacing = 0;
  double lineSpacing = 0;
  Color color = Color::black();

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace graphics
