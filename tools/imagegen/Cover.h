#pragma once
#include <filesystem>
#include <string>

#include "platform/graphics/Bitmap.h"

namespace imagegen {

// A calm book cover in the manner of a thread-bound book: a cloth colour
// chosen from the title, stitching along the spine, and the title on a paper
// label (upright characters in a column when the title is short Chinese,
// otherwise wrapped lines). The same title always gives the same cover.
inline constexpr double kCoverWidth = 240, kCoverHeight = 320;
graphics::Bitmap drawBookCover(const std::string& title);

// Writes the cover as a JPEG (atomically); false and a log line on failure.
bool writeBookCover(const std::filesystem::path& path, const std::string& title);

}  // namespace imagegen
