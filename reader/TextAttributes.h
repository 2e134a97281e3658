#pragma once
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/TextStyle.h"

// How a chapter's text is set on its pages: the page font at the reader's
// text size, the space after each paragraph and between the lines of one,
// and the reading style's text colour.
struct TextAttributes {
  static constexpr const char* kPageFontName = "FZLTHJW--GB1-0";

  std::string fontName = kPageFontName;
  double fontSize = 17;
  double paragraphSpacing = 10;
  double lineSpacing = 8;
  graphics::Color color = graphics::Color::black();

  // The attributes a page view makes at each draw: the page font at
  // `textSize` points, spacing 10 and 8 (20 and 12 on a tablet), `textColor`.
  static TextAttributes forPage(double textSize, graphics::Color textColor);

  graphics::TextStyle textStyle() const;

  friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};
