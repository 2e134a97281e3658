#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "tests/graphics/PixelTesting.h"

using namespace graphics;
using testsupport::sameColor;

namespace {

const Color kRed = Color::rgb(1, 0, 0), kClear = Color::clear();

// The colour of a pixel read straight from a surface's memory, un-premultiplied.
Color pixelOfSurface(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  const double a = (p >> 24) / 255.0;
  if (a == 0) return kClear;
  return {((p >> 16) & 0xFF) / 255.0 / a, ((p >> 8) & 0xFF) / 255.0 / a, (p & 0xFF) / 255.0 / a, a};
}

}  // namespace

// Small bitmaps and window-sized ones (whose pixels are mapped for them
// alone) alike: they start clear, copies share the pixels, and the pixels
// stay for whoever still holds the surface once the bitmap has gone.
TEST(BitmapTest, PixelsStartClearAreSharedByCopiesAndOutliveTheBitmapWhileHeld) {
  struct Case {
    Size size;
    double scale;
  };
  for (const Case& c : {Case{{10, 10}, 1}, Case{{60, 40}, 2}, Case{{768, 1024}, 2}, Case{{800, 600}, 1}}) {
    SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " at " << c.scale);
    SurfacePtr held;
    const int lastX = static_cast<int>(c.size.width * c.scale) - 1, lastY = static_cast<int>(c.size.height * c.scale) - 1;
    {
      std::optional<Bitmap> bitmap(std::in_place, c.size, c.scale);
      ASSERT_EQ(bitmap->pixelWidth(), lastX + 1);
      ASSERT_EQ(bitmap->pixelHeight(), lastY + 1);
      for (const auto& [x, y] : {std::pair{0, 0}, std::pair{lastX, 0}, std::pair{0, lastY}, std::pair{lastX, lastY}})
        EXPECT_TRUE(sameColor(bitmap->pixelAt(x, y), kClear));
      Bitmap copy = *bitmap;
      {
        Context context(copy);
        context.fillRect({c.size.width / 2, c.size.height / 2, c.size.width / 2, c.size.height / 2}, kRed);
      }
      EXPECT_TRUE(sameColor(bitmap->pixelAt(lastX, lastY), kRed));
      EXPECT_TRUE(sameColor(bitmap->pixelAt(0, 0), kClear));
      held = bitmap->sharedSurface();
      bitmap.reset();
      EXPECT_TRUE(sameColor(copy.pixelAt(lastX, lastY), kRed));
    }
    EXPECT_TRUE(sameColor(pixelOfSurface(held.get(), lastX, lastY), kRed));
    EXPECT_TRUE(sameColor(pixelOfSurface(held.get(), 0, 0), kClear));
  }
}

// A coverage bitmap keeps one byte a pixel, whatever colour is drawn: how
// much of the pixel the drawing covered, read as black of that alpha.
TEST(BitmapTest, ACoverageBitmapKeepsOnlyHowMuchOfEachPixelIsCovered) {
  for (const Size size : {Size{10, 10}, Size{768, 1024}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    Bitmap coverage(size, 2, PixelFormat::coverage);
    EXPECT_EQ(coverage.format(), PixelFormat::coverage);
    ASSERT_EQ(cairo_image_surface_get_format(coverage.cairoSurface()), CAIRO_FORMAT_A8);
    EXPECT_EQ(coverage.pixelWidth(), static_cast<int>(size.width * 2));
    {
      Context context(coverage);
      context.fillRect({0, 0, 2, 2}, kRed);
      context.fillRect({2, 0, 2, 2}, Color::rgb(0, 0, 1, 0.5));
    }
    EXPECT_TRUE(sameColor(coverage.pixelAt(1, 1), Color::black()));
    EXPECT_TRUE(sameColor(coverage.pixelAt(5, 1), Color::black().withAlpha(0.5)));
    EXPECT_TRUE(sameColor(coverage.pixelAt(9, 1), kClear));
    EXPECT_TRUE(sameColor(coverage.pixelAt(-1, 1), kClear));
  }
}
