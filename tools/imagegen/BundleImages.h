#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace imagegen {

// Every picture the bundle's images/ folder gets from this generator.
struct BundleImage {
  std::string name;
  std::function<graphics::Bitmap()> draw;
};
const std::vector<BundleImage>& bundleImages();

// Draws them all into `folder`; false when any could not be written.
bool writeBundleImages(const std::filesystem::path& folder);

// Gives every book folder under `books` (built-in books, one folder per title)
// a cover.jpg under `output`/<title>/. Folders with unsafe names are skipped.
bool writeBundleCovers(const std::filesystem::path& books, const std::filesystem::path& output);

// One picture of everything drawn, for a person to look at.
graphics::Bitmap drawContactSheet();

}  // namespace imagegen
