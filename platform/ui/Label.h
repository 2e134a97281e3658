#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextFitting.h"
#include "platform/ui/View.h"

namespace ui {

// Text that is shown, not edited: one line by default, or several, centred
// vertically in the bounds. Text that does not fit is cut as the line break
// mode says (tail truncation by default), after the font was shrunk as far
// as allowed when adjustsFontSizeToFitWidth is on. Takes no touches by default.
class Label : public View {
 public:
  // With no minimum scale or minimum font size given, a shrinking font goes
  // down to this share of its size.
  static constexpr double kDefaultMinimumScale = 0.5;

  Label();
  explicit Label(const graphics::Rect& frame);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // The system font at 17 points by default.
  const graphics::Font& font() const { return font_; }
  void setFont(graphics::Font font);
  graphics::Color textColor() const { return textColor_; }
  void setTextColor(graphics::Color color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  // 0: as many lines as the height holds.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);

  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  // The smallest share of the font's size a shrinking font may take; 0 leaves
  // the choice to minimumFontSize.
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double size);

  // What is on screen at the current size: the lines, after shrinking,
  // breaking and truncation, and the font they are set in.
  std::vector<std::string> displayedLines() const;
  // The displayed lines joined by line ends.
  std::string displayedText() const;
  graphics::Font displayedFont() const;

  // One line: the whole text's width; several: wrapped within size.width and
  // limited to numberOfLines. Rounded up to whole points.
  graphics::Size sizeThatFits(graphics::Size size) const override;

  std::string debugText() const override { return text_; }
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 private:
  const FittedText& fitted() const;
  void contentChanged();
  double resolvedMinimumFontSize() const;

  std::string text_;
  graphics::Font font_ = graphics::Font::systemFont(17);
  graphics::Color textColor_ = graphics::Color::black();
  TextAlignment alignment_ = TextAlignment::left;
  LineBreakMode lineBreakMode_ = LineBreakMode::tailTruncation;
  int numberOfLines_ = 1;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
  double minimumFontSize_ = 0;

  // The fitting, for the size it was made at.
  mutable std::optional<FittedText> fitted_;
  mutable graphics::Size fittedSize_;
};

}  // namespace ui
