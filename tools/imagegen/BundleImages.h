#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace imagegen {

// Every picture the bundle's images/ folder gets from this generator, each
// drawn at scale 1 ("name.png") and 2 ("name@2x.png").
struct BundleImage {
  std::string name;
  std::function<graphics::Bitmap(int scale)> draw;
};
const std::vector<BundleImage>& bundleImages();
// "bg_01.png" at scale 2 is "bg_01@2x.png".
std::string fileNameAtScale(const std::string& name, int scale);

// Draws them all, at both scales, into `folder`; false when any could not be written.
bool writeBundleImages(const std::filesystem::path& folder);

// Gives every book folder under `books` (built-in books, one folder per title)
// a cover.jpg under `output`/<title>/. Folders with unsafe names are skipped.
bool writeBundleCovers(const std::filesystem::path& books, const std::filesystem::path& output);

// One picture of everything drawn, for a person to look at, at scale 1 or 2.
graphics::Bitmap drawContactSheet(int scale = 1);

}  // namespace imagegen
