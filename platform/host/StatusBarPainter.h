#pragma once
#include <string>

namespace graphics {
class Context;
}

namespace host {

// Draws the status bar across the top of the screen: a calm dark strip
// ui::StatusBar::kHeight points high with the time in its middle, at the
// given opacity (nothing at 0).
void paintStatusBar(graphics::Context& context, double screenWidth, double alpha, const std::string& clockText);

}  // namespace host
