// The web-view reader's pages: every line of the built-in books, at every
// text size, on every device, inside its column, and its glyphs drawn inside
// it too, so that no character is cut at the page's edge.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/ui/web/DocumentLayout.h"
#include "reader/WebChapter.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Collects the text of every .txt file anywhere under the bundled epubs directory. Files that
// readFile cannot return are skipped.
std::vector<std::string> builtInChapters() {
  std::vector<std::string> chapters;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(foundation::bundleResource("epubs"))) {
    if (entry.path().extension() != ".txt") continue;
    if (auto text = foundation::readFile(entry.path())) chapters.push_back(std::move(*text));
  }
  return chapters;
}

// Builds the chapter's HTML for this device's screen width and web body height, then lays it out
// in pages of that width and height.
ui::web::DocumentLayout laidOut(const std::string& chapter, int32_t textSize) {
  const double width = foundation::Device::current().screenWidth;
  const graphics::Size page{width, static_cast<double>(webBodyHeight())};
  return ui::web::DocumentLayout(ui::web::parseHtml(chapterDocument(chapter, textSize, width, webBodyHeight())), page);
}

}  // namespace

TEST(WebChapterColumns, EveryLineOfTheBuiltInBooksLiesInsideItsColumn) {
  testsupport::TestWorld world;
  const auto chapters = builtInChapters();
  ASSERT_GE(chapters.size(), 5u);
  for (const char* device : {"phone", "phone568", "tablet"}) {
    testsupport::ScopedDevice scoped(device);
    const double width = foundation::Device::current().screenWidth;
    for (int32_t size : {13, 21, 37}) {
      for (const std::string& chapter : chapters) {
        const auto layout = laidOut(chapter, size);
        // Each column must be exactly one screen wide, so that column times width gives its left
        // edge. For example, column 2 on a 320-wide screen starts at 640.
        ASSERT_DOUBLE_EQ(layout.columnWidth(), width);
        for (const auto& box : layout.lines()) {
          const double left = box.column * width;
          ASSERT_GE(box.rect.x(), left) << device << " size " << size << ": " << layout.lineText(box);
          ASSERT_LE(box.rect.maxX(), left + width) << device << " size " << size << ": " << layout.lineText(box);
          ASSERT_GE(box.rect.y(), 0);
          // Each line must also fit vertically between 0 and the body height.
          ASSERT_LE(box.rect.maxY(), webBodyHeight()) << device << " size " << size << ": " << layout.lineText(box);
        }
      }
    }
  }
}

// Drawn on a surface wider than the column, no line leaves ink past it.
TEST(WebChapterColumns, NoGlyphIsDrawnPastTheColumn) {
  testsupport::TestWorld world;
  const std::string chapter = builtInChapters().front();
  for (const char* device : {"phone", "tablet"}) {
    testsupport::ScopedDevice scoped(device);
    const double width = foundation::Device::current().screenWidth;
    const auto layout = laidOut(chapter, 13);
    constexpr double kOverhang = 24;
    // The surface is 24 points wider than the column, so ink that runs past the edge lands on it
    // and can be seen.
    graphics::Bitmap bitmap(graphics::Size{width + kOverhang, 40}, 2);
    int checked = 0;
    for (const auto& box : layout.lines()) {
      // Only lines within 30 points of the full width can reach the edge.
      if (box.rect.width() < width - 30) continue;  // only lines that reach the edge
      bitmap.clear();
      graphics::Context context(bitmap);
      // Subtracting the column's left edge draws the line as if it were in the first column. For
      // example, x 650 in column 2 of a 320-wide page draws at 10.
      layout.paragraphs()[box.paragraph].drawLine(context, box.line, {box.rect.x() - box.column * width, 0});
      for (int y = 0; y < bitmap.pixelHeight(); ++y) {
        for (int x = static_cast<int>(width * 2); x < bitmap.pixelWidth(); ++x) {
          // Alpha below 0.1 counts as no ink.
          ASSERT_LT(bitmap.pixelAt(x, y).alpha, 0.1) << device << ": ink past the column in " << layout.lineText(box);
        }
      }
      ++checked;
    }
    // Requires more than ten lines to be checked, so the test cannot pass while checking nothing.
    EXPECT_GT(checked, 10) << device;
  }
}
