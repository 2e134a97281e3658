#pragma once
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/View.h"

namespace ui {

// A block of text shown from the top, wrapped by words within the bounds
// less the text inset; what runs past the bottom is cut off. Only showing is
// offered: there is no text entry, so the view is never editable.
class TextView : public View {
 public:
  // Around the text (top and bottom), and beside each line.
  static constexpr graphics::EdgeInsets kDefaultTextInset{8, 0, 8, 0};
  static constexpr double kLinePadding = 5;

  TextView();
  explicit TextView(const graphics::Rect& frame);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // The system font at 12 points by default.
  const graphics::Font& font() const { return font_; }
  void setFont(graphics::Font font);
  graphics::Color textColor() const { return textColor_; }
  void setTextColor(graphics::Color color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  graphics::EdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(graphics::EdgeInsets inset);

  // Interface files may ask for editing; it is declined with a log line.
  bool isEditable() const { return false; }
  void setEditable(bool editable);

  std::string debugText() const override { return text_; }
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 private:
  std::string text_;
  graphics::Font font_ = graphics::Font::systemFont(12);
  graphics::Color textColor_ = graphics::Color::black();
  TextAlignment alignment_ = TextAlignment::left;
  graphics::EdgeInsets inset_ = kDefaultTextInset;
};

}  // namespace ui
