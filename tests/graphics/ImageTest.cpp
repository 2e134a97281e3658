/*
 * Loads, caches, scales and draws Image objects, and checks the result pixel by pixel in a Bitmap
 * drawn through a Context. Pictures are first written into temporary folders. They are read back
 * either by path or from a bundle images folder that ScopedBundle points the process at, so
 * Image::named can find them. LogCapture collects log lines to check that a failure names its
 * file. Helpers build solid images and a capped strip for the stretchable-image tests, where edge
 * caps keep their size while the middle stretches. Further tests cover pattern fills and their
 * tiling in points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "tests/graphics/PixelTesting.h"
#include "tests/support/TestEnvironment.h"

using namespace graphics;
using testsupport::sameColor;

namespace {

const Color kRed = Color::rgb(1, 0, 0), kGreen = Color::rgb(0, 1, 0), kBlue = Color::rgb(0, 0, 1), kWhite = Color::white();

// Captures log lines for the scope of a test.
class LogCapture {
 public:
  // Replaces the process-wide log sink for the capture's lifetime; the destructor resets it to
  // empty.
  LogCapture() {
    foundation::setLogSink([this](foundation::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { foundation::setLogSink({}); }
  bool mentions(const std::string& text) const {
    for (const auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// Points the bundle at a temporary folder with an images/ folder in it.
class ScopedBundle {
 public:
  // The cache is cleared at both ends so images loaded elsewhere cannot answer Image::named here,
  // and this bundle's images do not outlive it.
  ScopedBundle() {
    foundation::makeFolders(folder.path() / "images");
    foundation::setBundleDirectory(folder.path());
    Image::clearNamedCache();
  }
  ~ScopedBundle() {
    foundation::setBundleDirectory({});
    Image::clearNamedCache();
  }
  std::filesystem::path image(const std::string& name) const { return folder.path() / "images" / name; }
  testsupport::TempFolder folder;
};

// Pixel columns: `left` of alternating red and white, one point (`scale`
// pixels) of green, `right` of blue.
Image capsImage(int left, int right, int height, int scale = 1) {
  // The bitmap is at scale 1, so each column is one pixel. The Image takes `scale` instead, making
  // the green middle one point wide.
  Bitmap bitmap(left + scale + right, height, 1);
  Context context(bitmap);
  for (int x = 0; x < left; ++x) context.fillRect({double(x), 0, 1, double(height)}, x % 2 ? kWhite : kRed);
  context.fillRect({double(left), 0, double(scale), double(height)}, kGreen);
  context.fillRect({double(left + scale), 0, double(right), double(height)}, kBlue);
  return Image::fromSurface(bitmap.sharedSurface(), scale);
}

Image solidImage(int width, int height, Color color) {
  Bitmap bitmap(width, height, 1);
  bitmap.clear(color);
  return Image::fromBitmap(bitmap);
}

}  // namespace

TEST(ImageTest, PngAndJpegFilesLoadWithTheirSizeAndColours) {
  testsupport::TempFolder folder;
  Bitmap bitmap(Size{30, 20}, 1);
  {
    Context context(bitmap);
    context.fillRect({0, 0, 30, 20}, Color::rgb(0.2, 0.4, 0.8));
    context.fillRect({0, 0, 10, 20}, kRed);
  }
  const Image drawn = Image::fromBitmap(bitmap);
  ASSERT_TRUE(drawn.writePNG(folder.path() / "a.png"));
  ASSERT_TRUE(drawn.writeJPEG(folder.path() / "a.jpg", 95));

  struct Case {
    const char* file;
    double tolerance;
  };
  // PNG is lossless, so its tolerance is about one step in 255; JPEG at quality 95 is allowed 12
  // steps.
  for (const Case& c : {Case{"a.png", 1.5 / 255}, Case{"a.jpg", 12.0 / 255}}) {
    SCOPED_TRACE(c.file);
    const Image image = Image::fromFile(folder.path() / c.file);
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(image.pixelWidth(), 30);
    EXPECT_EQ(image.pixelHeight(), 20);
    EXPECT_EQ(image.size(), (Size{30, 20}));
    Bitmap out(Size{30, 20}, 1);
    Context(out).drawImage(image, Point{0, 0});
    EXPECT_TRUE(sameColor(out.pixelAt(2, 10), kRed, c.tolerance));
    EXPECT_TRUE(sameColor(out.pixelAt(25, 10), Color::rgb(0.2, 0.4, 0.8), c.tolerance));
  }
}

TEST(ImageTest, ScaleTwoHalvesThePointSize) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(solidImage(40, 20, kRed).writePNG(folder.path() / "b@2x.png"));
  // Scale 2 keeps 40 pixels but reports 20x10 points, so drawing at scale 1 covers only pixels
  // 0..19 by 0..9.
  const Image twice = Image::fromFile(folder.path() / "b@2x.png", 2);
  EXPECT_EQ(twice.size(), (Size{20, 10}));
  EXPECT_EQ(twice.pixelWidth(), 40);

  Bitmap out(Size{40, 20}, 1);
  Context(out).drawImage(twice, Point{0, 0});
  EXPECT_TRUE(sameColor(out.pixelAt(19, 9), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(21, 9), Color::clear()));
}

TEST(ImageTest, NamedImagesComeFromTheBundleAndMissingOnesAreEmpty) {
  ScopedBundle bundle;
  ASSERT_TRUE(solidImage(8, 6, kBlue).writePNG(bundle.image("bg_01.png")));
  const Image found = Image::named("bg_01.png");
  ASSERT_FALSE(found.isEmpty());
  EXPECT_EQ(found.size(), (Size{8, 6}));

  // Capture starts here, so the checked line comes from the missing lookup.
  LogCapture log;
  const Image missing = Image::named("no_such_picture.png");
  EXPECT_TRUE(missing.isEmpty());
  EXPECT_EQ(missing.size(), (Size{0, 0}));
  EXPECT_TRUE(log.mentions("no_such_picture.png"));

  // Drawing an empty image, plain, stretched or as a pattern, draws nothing.
  Bitmap out(Size{10, 10}, 1);
  {
    Context context(out);
    context.drawImage(missing, Rect{0, 0, 10, 10});
    context.drawImage(missing.stretchable(3, 3), Rect{0, 0, 10, 10});
    context.drawTiledImage(missing, Rect{0, 0, 10, 10});
  }
  EXPECT_TRUE(sameColor(out.pixelAt(5, 5), Color::clear()));
}

// Icons and tiles stay loaded; a large picture is kept only while held.
TEST(ImageTest, ANamedLargePictureIsSharedWhileHeldAndLetGoAfterwards) {
  ScopedBundle bundle;
  ASSERT_TRUE(solidImage(8, 8, kBlue).writePNG(bundle.image("icon.png")));
  ASSERT_TRUE(solidImage(640, 960, kRed).writePNG(bundle.image("picture.png")));
  struct Case {
    const char* name;
    bool keptWhenLetGo;
  };
  for (const Case c : {Case{"icon.png", true}, Case{"picture.png", false}}) {
    SCOPED_TRACE(c.name);
    Image held = Image::named(c.name);
    ASSERT_FALSE(held.isEmpty());
    // A second lookup while one handle is held returns an equal image.
    EXPECT_EQ(Image::named(c.name), held);
    // A reference of cairo's own keeps the old pixels alive, unknown to the cache.
    cairo_surface_t* const old = cairo_surface_reference(held.cairoSurface());
    // Dropping the only Image handle leaves cairo's reference alive. The icon then comes back as
    // the same surface, while the large picture is loaded anew.
    held = Image();
    const Image again = Image::named(c.name);
    EXPECT_EQ(again.cairoSurface() == old, c.keptWhenLetGo);
    cairo_surface_destroy(old);
  }
}

TEST(ImageTest, NamedImagesPreferTheDoubleSizeOnAScaleTwoDevice) {
  ScopedBundle bundle;
  ASSERT_TRUE(solidImage(8, 6, kBlue).writePNG(bundle.image("bar.png")));
  ASSERT_TRUE(solidImage(16, 12, kRed).writePNG(bundle.image("bar@2x.png")));
  ASSERT_TRUE(solidImage(8, 6, kGreen).writePNG(bundle.image("only.png")));
  struct Case {
    double deviceScale;
    const char* name;
    double imageScale;
    Color color;
  };
  for (const Case& c : {Case{2, "bar.png", 2, kRed}, Case{1, "bar.png", 1, kBlue}, Case{2, "only.png", 1, kGreen}}) {
    SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(c.deviceScale));
    foundation::DeviceInfo device = foundation::Device::current();
    const foundation::DeviceInfo saved = device;
    device.scale = c.deviceScale;
    foundation::Device::set(device);
    const Image image = Image::named(c.name);
    // The device is restored before any check that could end the case.
    foundation::Device::set(saved);
    EXPECT_EQ(image.scale(), c.imageScale);
    EXPECT_EQ(image.size(), (Size{8, 6}));
    Bitmap out(Size{8, 6}, 1);
    Context(out).drawImage(image, Point{0, 0});
    EXPECT_TRUE(sameColor(out.pixelAt(4, 3), c.color));
  }
}

TEST(ImageTest, UnreadableDataIsEmptyWithAReason) {
  testsupport::TempFolder folder;
  // The lambda writes a valid 4x4 PNG and returns its path, giving real PNG bytes to damage.
  std::string png = *foundation::readFile([&] {
    solidImage(4, 4, kRed).writePNG(folder.path() / "ok.png");
    return folder.path() / "ok.png";
  }());
  std::string hugePng = png;
  // Width and height in the header chunk, claimed as 100000 x 100000.
  const char huge[4] = {0x00, 0x01, static_cast<char>(0x86), static_cast<char>(0xA0)};
  hugePng.replace(16, 4, huge, 4);
  hugePng.replace(20, 4, huge, 4);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"text", "hello, this is not a picture"},
      {"truncated png", png.substr(0, png.size() / 2)},
      {"oversized png", hugePng},
      {"jpeg marker only", std::string("\xFF\xD8\xFF\xE0", 4)},
  };
  // Each case rewrites the same file under a fresh capture, so the log must name bad.img for that
  // case alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const auto path = folder.path() / "bad.img";
    ASSERT_TRUE(foundation::writeFileAtomically(path, c.bytes));
    EXPECT_TRUE(Image::fromFile(path).isEmpty());
    EXPECT_TRUE(log.mentions("bad.img"));
  }
}

TEST(ImageTest, StretchableImageKeepsItsCapsUnscaled) {
  // 10 cap columns alternating red/white, one green middle column, 9 blue columns.
  const Image image = capsImage(10, 9, 4).stretchable(10, 0);
  Bitmap out(Size{100, 8}, 1);
  // At 100 points the 10 left and 9 right columns keep their pixels. The one green column
  // stretches over 100 - 10 - 9 = 81 columns, 10..90.
  Context(out).drawImage(image, Rect{0, 0, 100, 8});
  for (int x = 0; x < 10; ++x) EXPECT_TRUE(sameColor(out.pixelAt(x, 4), x % 2 ? kWhite : kRed)) << "x=" << x;
  for (int x : {10, 50, 90}) EXPECT_TRUE(sameColor(out.pixelAt(x, 4), kGreen)) << "x=" << x;
  for (int x = 91; x < 100; ++x) EXPECT_TRUE(sameColor(out.pixelAt(x, 4), kBlue)) << "x=" << x;
  // No top cap: the image stretches as a whole vertically, over all 8 rows.
  EXPECT_TRUE(sameColor(out.pixelAt(0, 0), kRed));
  EXPECT_TRUE(sameColor(out.pixelAt(0, 7), kRed));
}

TEST(ImageTest, StretchableImageKeepsCornersInBothDirections) {
  // 5x5 with caps of 2: corners red, the middle row and column green.
  Bitmap source(5, 5, 1);
  {
    Context context(source);
    context.fillRect({0, 0, 5, 5}, kRed);
    context.fillRect({2, 0, 1, 5}, kGreen);
    context.fillRect({0, 2, 5, 1}, kGreen);
  }
  // Caps of 2 leave the green row and column as the middle. At 40x30 the corners stay 2x2 red, and
  // the middle spans columns 2..37 and rows 2..27.
  const Image image = Image::fromBitmap(source).stretchable(2, 2);
  Bitmap out(Size{40, 30}, 1);
  Context(out).drawImage(image, Rect{0, 0, 40, 30});
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {38, 0}, {39, 29}, {0, 28}}) {
    EXPECT_TRUE(sameColor(out.pixelAt(x, y), kRed)) << x << "," << y;
  }
  for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 0}, {37, 1}, {0, 2}, {20, 15}, {1, 27}}) {
    EXPECT_TRUE(sameColor(out.pixelAt(x, y), kGreen)) << x << "," << y;
  }
}

TEST(ImageTest, StretchableImageAtScaleTwoKeepsCapsInPoints) {
  // 22 pixels at scale 2: an 11-point image whose caps are 5 points (10 pixels).
  const Image image = capsImage(10, 10, 4, 2).stretchable(5, 0);
  EXPECT_EQ(image.size().width, 11);
  // The output is also at scale 2, so 50 points are 100 pixels. Caps of 5 points stay 10 pixels at
  // each end: 0..9 and 90..99.
  Bitmap out(Size{50, 2}, 2);
  Context(out).drawImage(image, Rect{0, 0, 50, 2});
  for (int x = 0; x < 10; ++x) EXPECT_TRUE(sameColor(out.pixelAt(x, 1), x % 2 ? kWhite : kRed)) << "x=" << x;
  EXPECT_TRUE(sameColor(out.pixelAt(50, 1), kGreen));
  EXPECT_TRUE(sameColor(out.pixelAt(99, 1), kBlue));
  EXPECT_TRUE(sameColor(out.pixelAt(91, 1), kBlue));
}

TEST(ImageTest, StretchableImageNarrowerThanItsCapsShrinksThemAlike) {
  const Image image = capsImage(10, 9, 4).stretchable(10, 0);
  Bitmap out(Size{30, 4}, 1);
  // 19 points equal the two caps' width, leaving no room for the middle. The image still ends at
  // pixel 18, and nothing is drawn past it.
  Context(out).drawImage(image, Rect{0, 0, 19, 4});
  EXPECT_TRUE(sameColor(out.pixelAt(18, 2), kBlue));
  EXPECT_TRUE(sameColor(out.pixelAt(20, 2), Color::clear()));
}

TEST(ImageTest, PatternFillRepeatsFromTheContextOrigin) {
  // A 4x4 tile: left half red, right half blue.
  Bitmap tile(4, 4, 1);
  {
    Context context(tile);
    context.fillRect({0, 0, 2, 4}, kRed);
    context.fillRect({2, 0, 2, 4}, kBlue);
  }
  const Image pattern = Image::fromBitmap(tile);
  Bitmap out(Size{20, 20}, 1);
  {
    Context context(out);
    // Columns 3..16 follow x % 4, so the tiling starts at the context origin, not at the fill's
    // left edge 3.
    context.fillRect(Rect{3, 3, 14, 14}, Fill::pattern(pattern));
    // A translated fill still lines up with the same tiles: phase is the origin's.
    context.translate(1, 0);
    context.fillRect(Rect{0, 18, 10, 2}, Fill::pattern(pattern));
  }
  for (int x = 3; x < 17; ++x) {
    const Color expected = (x % 4) < 2 ? kRed : kBlue;
    EXPECT_TRUE(sameColor(out.pixelAt(x, 5), expected)) << "x=" << x;
    EXPECT_TRUE(sameColor(out.pixelAt(x, 16), expected)) << "x=" << x;
  }
  // The translated row is checked on device columns 1..10 by the same x % 4 rule as the first
  // fill.
  for (int x = 1; x < 11; ++x) EXPECT_TRUE(sameColor(out.pixelAt(x, 19), (x % 4) < 2 ? kRed : kBlue)) << "x=" << x;
  EXPECT_TRUE(sameColor(out.pixelAt(2, 5), Color::clear()));
}

TEST(ImageTest, PatternAtScaleTwoTilesInPoints) {
  // A 4-pixel tile at scale 2 repeats every 2 points.
  Bitmap tile(4, 4, 1);
  {
    Context context(tile);
    context.fillRect({0, 0, 2, 4}, kRed);
    context.fillRect({2, 0, 2, 4}, kBlue);
  }
  // The surface has 4 pixels, but fromSurface declares scale 2, so they span 2 points and each
  // colour covers one point.
  const Image pattern = Image::fromSurface(tile.sharedSurface(), 2);
  Bitmap out(Size{8, 2}, 1);
  Context(out).fillRect(Rect{0, 0, 8, 2}, Fill::pattern(pattern));
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(sameColor(out.pixelAt(x, 1), x % 2 ? kBlue : kRed)) << "x=" << x;
}
