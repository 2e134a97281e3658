#pragma once
#include <variant>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace graphics {

// What a shape or a view's background is painted with: a plain colour or an
// image repeated as a pattern.
class Fill {
 public:
  Fill() = default;
  Fill(Color color) : value_(color) {}
  Fill(PatternColor pattern) : value_(std::move(pattern)) {}

  static Fill pattern(Image image) { return Fill(PatternColor{std::move(image)}); }

  bool isColor() const { return std::holds_alternative<Color>(value_); }
  bool isPattern() const { return std::holds_alternative<PatternColor>(value_); }
  // The colour, or clear for a pattern.
  Color color() const { return isColor() ? std::get<Color>(value_) : Color::clear(); }
  // The pattern's image, or an empty image for a colour.
  Image patternImage() const { return isPattern() ? std::get<PatternColor>(value_).image : Image(); }
  // Paints nothing: a clear colour or a pattern of an empty image.
  bool isClear() const { return isColor() ? color().isClear() : patternImage().isEmpty(); }

  friend bool operator==(const Fill&, const Fill&) = default;

 private:
  std::variant<Color, PatternColor> value_ = Color::clear();
};

}  // namespace graphics
