#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/TextAlignment.h"

namespace ui {

// The lines a label shows: the text broken, limited in lines, cut and
// marked where it does not fit, in the font it was fitted with.
struct FittedText {
  struct Line {
    std::string text;
    double width = 0;
    double height = 0;
  };
  graphics::Font font;
  std::vector<Line> lines;
  double height() const;
};

// What fitting text into a rectangle depends on.
struct TextFitRequest {
  std::string_view text;
  graphics::Font font;
  LineBreakMode lineBreakMode = LineBreakMode::tailTruncation;
  int numberOfLines = 1;  // 0: as many as the height holds
  bool shrinkToFit = false;
  double minimumFontSize = 0;  // when shrinking
};

// Fits the text into `size`: first shrinks the font (down to the minimum
// size) while the text does not fit, then breaks it into lines, keeps those
// that the line limit and the height allow (always at least one), and cuts
// the last one when text is left over and the mode truncates.
FittedText fitText(const TextFitRequest& request, graphics::Size size);

// One line of `text` cut to `width` in `font` at its start, middle or end
// (the other modes leave it whole). Cuts fall between characters.
std::string truncateLine(std::string_view text, const graphics::Font& font, double width, LineBreakMode mode);

inline constexpr const char* kEllipsis = "\u2026";

}  // namespace ui
