#pragma once
#include <string>

#include "platform/graphics/TextStyle.h"
#include "platform/ui/View.h"

// One line of text, centred or from the left, for the placeholder screen.
class PlaceholderText : public ui::View {
 public:
  enum class Alignment { left, center };

  PlaceholderText(const graphics::Rect& frame, std::string text, graphics::TextStyle style,
                  Alignment alignment = Alignment::left);

  const std::string& text() const { return text_; }
  std::string debugText() const override { return text_; }
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 private:
  std::string text_;
  graphics::TextStyle style_;
  Alignment alignment_ = Alignment::left;
};
