/*
 * Builds the fixed table of reading styles once and picks the current one by the stored index.
 */
#include "reader/ReadStyle.h"

#include "reader/UserProfile.h"

using graphics::Color;

ReadStyle::ReadStyle(std::string backgroundImg, std::string toolbarBackgroundImg, Color textColor, Color tintColor)
    : backgroundImg_(std::move(backgroundImg)),
      toolbarBackgroundImg_(std::move(toolbarBackgroundImg)),
      textColor_(textColor),
      tintColor_(tintColor) {}

const std::vector<std::shared_ptr<ReadStyle>>& ReadStyle::getAllStyles() {
  static const std::vector<std::shared_ptr<ReadStyle>> styles = [] {
    std::vector<std::shared_ptr<ReadStyle>> all;
    // Indexes 0 to 6: backgrounds bg_01 to bg_07, a shared toolbar image, black text and a clear
    // tint.
    for (int i = 1; i <= 7; ++i) {
      all.push_back(std::make_shared<ReadStyle>("bg_0" + std::to_string(i) + ".png", "toolbarbackground.png",
                                                Color::black(), Color::clear()));
    }
    // Index 7, the night style: dark grey text and its own toolbar image.
    all.push_back(std::make_shared<ReadStyle>("bg_08.png", "bg_night.png", Color::darkGray(), Color::black()));
    return all;
  }();
  return styles;
}

// Not bounds-checked: the stored index must lie between 0 and 7.
const ReadStyle& ReadStyle::current() { return *getAllStyles()[UserProfile::userReadStyleIndex()]; }
