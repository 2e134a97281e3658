#pragma once
#include <cstdint>
#include <functional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"

namespace imagegen {

// Fills an opaque bitmap pixel by pixel: shade(x, y) gives each pixel's colour.
void fillPixels(graphics::Bitmap& bitmap, const std::function<graphics::Color(int x, int y)>& shade);

// Mixes two colours: t = 0 gives a, t = 1 gives b.
graphics::Color mixColor(const graphics::Color& a, const graphics::Color& b, double t);
// Brightens (amount > 0) or darkens (amount < 0) by a fraction of the colour.
graphics::Color shadeColor(const graphics::Color& c, double amount);
graphics::Color rgb255(int r, int g, int b);

}  // namespace imagegen
