#pragma once
#include "platform/graphics/FontPango.h"
#include "platform/graphics/TextStyle.h"

namespace graphics {

// Gives `layout` the font of `style` and the attributes every text layout of
// this layer shares: no hyphens inserted where a word is broken.
void applyTextStyle(PangoLayout* layout, const TextStyle& style);

}  // namespace graphics
