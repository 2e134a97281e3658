/*
 * Checks the image generators behind the bundled art. The fractal noise must wrap at its period,
 * and the eight paper tiles must repeat with no visible seam, with only the last one dark. Every
 * bundle image must load at one and two times scale with the same point size, the first-run tips
 * picture must leave its bottom 44 rows plain, tab icons must be white shapes on clear, and book
 * covers must come out as repeatable JPEGs. Small luminance helpers turn each colour into one
 * brightness value, so edges can be compared as averages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Files.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "tests/graphics/PixelTesting.h"
#include "tests/support/TestEnvironment.h"
#include "tools/imagegen/BundleImages.h"
#include "tools/imagegen/Cover.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/PaperTextures.h"
#include "tools/imagegen/TabIcons.h"
#include "tools/imagegen/TipsImage.h"

using namespace graphics;

namespace {

// Weights sum to 1 and favour green, so white gives 1.0 and black 0; the paper brightness bounds
// below are on this scale.
double luminance(const Color& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; }

// Mean absolute luminance step between columns a and b over every row; with a as the last column
// and b as 0, it measures the seam a tiled copy would show.
double columnDifference(const Bitmap& tile, int a, int b) {
  double sum = 0;
  for (int y = 0; y < tile.pixelHeight(); ++y) sum += std::fabs(luminance(tile.pixelAt(a, y)) - luminance(tile.pixelAt(b, y)));
  return sum / tile.pixelHeight();
}

// Same as columnDifference but between rows a and b, averaged over every column.
double rowDifference(const Bitmap& tile, int a, int b) {
  double sum = 0;
  for (int x = 0; x < tile.pixelWidth(); ++x) sum += std::fabs(luminance(tile.pixelAt(x, a)) - luminance(tile.pixelAt(x, b)));
  return sum / tile.pixelWidth();
}

}  // namespace

TEST(ImagegenTest, NoiseMeetsItselfAcrossTheTileEdges) {
  struct Case {
    int periodX, periodY, octaves;
  };
  // Each case pairs an x period with a y period and an octave count; the 2 by 48 case gives the
  // two axes very different periods.
  for (const Case& c : {Case{3, 3, 4}, Case{2, 48, 3}, Case{40, 40, 2}}) {
    for (double t : {0.0, 0.37, 0.81}) {
      // A coordinate just below 1 must match coordinate 0 within 1e-6, which only holds if the
      // noise wraps at 1 on that axis; the first argument stays 7 so both calls sample the same
      // field.
      const double justBefore = 1 - 1e-9;
      EXPECT_NEAR(imagegen::fractalNoise(7, justBefore, t, c.periodX, c.periodY, c.octaves),
                  imagegen::fractalNoise(7, 0, t, c.periodX, c.periodY, c.octaves), 1e-6);
      EXPECT_NEAR(imagegen::fractalNoise(7, t, justBefore, c.periodX, c.periodY, c.octaves),
                  imagegen::fractalNoise(7, t, 0, c.periodX, c.periodY, c.octaves), 1e-6);
    }
  }
}

TEST(ImagegenTest, PaperTilesRepeatWithoutSeamsAndNightIsTheDarkOne) {
  const auto& papers = imagegen::paperTextures();
  // Index i must be named bg_0(i+1).png, so the list runs bg_01.png to bg_08.png in order.
  ASSERT_EQ(papers.size(), 8u);
  for (size_t i = 0; i < papers.size(); ++i) {
    SCOPED_TRACE(papers[i].name);
    EXPECT_EQ(papers[i].name, "bg_0" + std::to_string(i + 1) + ".png");
    // At each scale the tile is kPaperTileSize times scale pixels on a side.
    for (int scale : {2, 1}) {
      const Bitmap tile = imagegen::drawPaperTexture(papers[i].name, scale);
      const int side = imagegen::kPaperTileSize * scale;
      ASSERT_EQ(tile.pixelWidth(), side);
      ASSERT_EQ(tile.pixelHeight(), side);
      // The step from the last column to the first is no bigger than steps inside the tile.
      double insideX = 0, insideY = 0;
      // Finds the roughest step between neighbouring columns and rows inside the tile, the
      // baseline the seam is held to.
      for (int k = 0; k + 1 < side; ++k) {
        insideX = std::max(insideX, columnDifference(tile, k, k + 1));
        insideY = std::max(insideY, rowDifference(tile, k, k + 1));
      }
      // 5% slack: the wrap-around step may be at most 1.05 times the roughest inner step.
      EXPECT_LE(columnDifference(tile, side - 1, 0), insideX * 1.05) << "scale " << scale;
      EXPECT_LE(rowDifference(tile, side - 1, 0), insideY * 1.05) << "scale " << scale;
    }
    // Drawn with no scale argument for the brightness and opacity checks.
    const Bitmap tile = imagegen::drawPaperTexture(papers[i].name);

    double mean = 0;
    // Samples every fourth pixel in both directions.
    for (int y = 0; y < tile.pixelHeight(); y += 4)
      for (int x = 0; x < tile.pixelWidth(); x += 4) {
        EXPECT_EQ(tile.pixelAt(x, y).alpha, 1);
        mean += luminance(tile.pixelAt(x, y));
      }
    // Divides by the sample count; a 128-pixel side gives 32 by 32 = 1024 samples.
    mean /= (tile.pixelWidth() / 4) * (tile.pixelHeight() / 4);
    // Index 7 is bg_08.png, which must be dark (mean below 0.15); every other paper must be light
    // (above 0.75).
    if (i == 7) {
      EXPECT_LT(mean, 0.15);
    } else {
      EXPECT_GT(mean, 0.75);
    }
  }
  // An unknown name gives an empty bitmap rather than a failure.
  EXPECT_TRUE(imagegen::drawPaperTexture("bg_99.png").isEmpty());
}

TEST(ImagegenTest, BundleImagesAreWrittenAndLoadWithTheirSizes) {
  testsupport::TempFolder folder;
  // Every image goes into an images subfolder of the temporary folder.
  ASSERT_TRUE(imagegen::writeBundleImages(folder.path() / "images"));
  struct Case {
    const char* name;
    Size size;
  };
  for (const Case& c : {Case{"bg_01.png", {128, 128}}, Case{"bg_08.png", {128, 128}},
                        Case{"toolbarbackground.png", {64, 44}}, Case{"bg_night.png", {64, 44}},
                        Case{"slider_left.png", {21, 9}}, Case{"slider_right.png", {21, 9}},
                        Case{"slider_new.png", {28, 28}}, Case{"bookmarklistbtn_bg.png", {21, 31}},
                        Case{"dottedbg.png", {4, 1}}, Case{"tips_reader.png", {320, 480}},
                        Case{"buttonbgxxx.png", {60, 30}}, Case{"bookshelf04.png", {128, 128}},
                        Case{"placeholder.jpg", {120, 160}}, Case{"arrowtitle.png", {16, 16}},
                        Case{"tips_reader_pad.png", {768, 1024}}, Case{"tab_shelf.png", {26, 26}},
                        Case{"tab_search.png", {26, 26}}}) {
    SCOPED_TRACE(c.name);
    // Loaded at the default scale, so the size is read in points.
    const Image image = Image::fromFile(folder.path() / "images" / c.name);
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(image.size(), c.size);
    // The double-size file has the same size in points.
    const Image doubled = Image::fromFile(folder.path() / "images" / imagegen::fileNameAtScale(c.name, 2), 2);
    ASSERT_FALSE(doubled.isEmpty());
    EXPECT_EQ(doubled.size(), c.size);
  }
}

TEST(ImagegenTest, TheFirstRunPictureLeavesTheToolbarsBandPlain) {
  // The reader's toolbar (44 high at the bottom) shows through the picture;
  // nothing of the picture's own may sit over its titles.
  for (const bool tablet : {false, true}) {
    SCOPED_TRACE(tablet ? "tablet" : "phone");
    const Bitmap tips = imagegen::drawReaderTips(tablet, 1);
    // Takes the bottom-left pixel as the plain colour; every pixel in the bottom 44 rows must
    // equal it exactly.
    const Color plain = tips.pixelAt(0, tips.pixelHeight() - 1);
    int marked = 0;
    for (int y = tips.pixelHeight() - 44; y < tips.pixelHeight(); ++y)
      for (int x = 0; x < tips.pixelWidth(); ++x) marked += tips.pixelAt(x, y) == plain ? 0 : 1;
    EXPECT_EQ(marked, 0);
    // The caption is still there, above the page's first line.
    const Color band = tips.pixelAt(0, 0);
    int caption = 0;
    for (int y = 0; y < (tablet ? 60 : 30); ++y)
      for (int x = 0; x < tips.pixelWidth(); ++x) caption += tips.pixelAt(x, y) == band ? 0 : 1;
    EXPECT_GT(caption, 50);
  }
}

TEST(ImagegenTest, TabIconsAreShapesOnClearThatFillTheirBox) {
  for (imagegen::TabIcon icon : imagegen::allTabIcons()) {
    SCOPED_TRACE(imagegen::tabIconName(icon));
    // At scale 2 the icon must be 52 pixels wide.
    const Bitmap bitmap = imagegen::drawTabIcon(icon, 2);
    ASSERT_EQ(bitmap.pixelWidth(), 52);
    int opaque = 0, coloured = 0;
    for (int y = 0; y < bitmap.pixelHeight(); ++y) {
      for (int x = 0; x < bitmap.pixelWidth(); ++x) {
        const Color c = bitmap.pixelAt(x, y);
        opaque += c.alpha > 0.5 ? 1 : 0;
        // Counts visible pixels whose red or green falls below alpha; a white pixel here has red
        // and green equal to its alpha at any opacity, so only tinted ink counts.
        coloured += c.alpha > 0.01 && (c.red < c.alpha - 0.01 || c.green < c.alpha - 0.01) ? 1 : 0;
      }
    }
    EXPECT_EQ(coloured, 0) << "white only: the bar tints it";
    // Opaque pixels must lie between an eighth (338) and three quarters (2028) of the 2704 in the
    // box.
    EXPECT_GT(opaque, 52 * 52 / 8) << "a shape, not a speck";
    EXPECT_LT(opaque, 52 * 52 * 3 / 4) << "a shape, not a block";
  }
}

TEST(ImagegenTest, CoversAreDeterministicJpegsAndBooksWithTheirOwnKeepIt) {
  testsupport::TempFolder books, out;
  // One book folder with no cover, one that already holds cover.jpg, and a loose file that is not
  // a folder.
  foundation::makeFolders(books.path() / "斗破苍穹");
  foundation::makeFolders(books.path() / "Own Cover");
  foundation::writeFileAtomically(books.path() / "Own Cover" / "cover.jpg", "mine");
  foundation::writeFileAtomically(books.path() / "stray-file.txt", "not a book");
  ASSERT_TRUE(imagegen::writeBundleCovers(books.path(), out.path()));

  const auto cover = out.path() / "斗破苍穹" / "cover.jpg";
  const Image image = Image::fromFile(cover);
  ASSERT_FALSE(image.isEmpty());
  EXPECT_EQ(image.size(), (Size{imagegen::kCoverWidth, imagegen::kCoverHeight}));
  // The book with its own cover gets no generated one, and the loose file is not copied.
  EXPECT_FALSE(foundation::fileExists(out.path() / "Own Cover" / "cover.jpg"));
  EXPECT_FALSE(foundation::fileExists(out.path() / "stray-file.txt"));

  // The same title must give a byte-identical file.
  ASSERT_TRUE(imagegen::writeBookCover(out.path() / "again.jpg", "斗破苍穹"));
  EXPECT_EQ(foundation::readFile(out.path() / "again.jpg"), foundation::readFile(cover));
  // Long, Latin, empty and ill-formed titles still give a cover.
  for (const char* title : {"从零开始的长篇故事之最终回再续前缘", "Journey 2", "", "\xff\xfe书\xe4"}) {
    SCOPED_TRACE(title);
    // Each awkward title must still produce a file that decodes.
    ASSERT_TRUE(imagegen::writeBookCover(out.path() / "t.jpg", title));
    EXPECT_FALSE(Image::fromFile(out.path() / "t.jpg").isEmpty());
  }
}
