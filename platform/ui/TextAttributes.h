#pragma once
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace ui {

// How a bar sets a title: each attribute left unset keeps the bar's own default.
struct TextAttributes {
  std::optional<graphics::Color> textColor;
  std::optional<graphics::Font> font;

  // Each attribute of `over` that is set, else ours.
  TextAttributes overlaidWith(const TextAttributes& over) const {
    return {over.textColor ? over.textColor : textColor, over.font ? over.font : font};
  }
  friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

}  // namespace ui
