#pragma once
#include "platform/graphics/Font.h"
#include "platform/graphics/PangoSupport.h"

namespace graphics {

// The pango description of a font: its family by name (never parsed, so
// names with "-" or "," stay whole), its weight, and its size in pixels.
FontDescriptionPtr createFontDescription(const Font& font);

}  // namespace graphics
