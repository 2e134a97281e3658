/*
 * Checks that codec::decode refuses pictures whose side, area or JPEG scan count exceeds the
 * caller's DecodeLimits, and that it always gives a reason when it returns no surface. Pictures
 * come from support helpers. The local helper plants a comment segment full of scan-like bytes, so
 * the test can show that only real scans are counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/ImageCodec.h"
#include "tests/support/HostilePictures.h"

using namespace graphics;

namespace {

// A comment segment right after the start of image, holding bytes that read
// as start-of-scan markers.
std::string withScanLikeComment(std::string jpeg, int fakeScans) {
  std::string payload;
  // Each repetition adds four bytes, so 20 fake scans give an 80-byte payload.
  for (int i = 0; i < fakeScans; ++i) payload += std::string("\xFF\xDA\x00\x02", 4);
  // A segment's length counts its own two length bytes: 80 payload bytes give 82, written high
  // byte first.
  const std::size_t length = payload.size() + 2;
  const std::string comment = std::string("\xFF\xFE", 2) + static_cast<char>(length >> 8) +
                              static_cast<char>(length & 0xFF) + payload;
  // Offset 2 places the segment right after the two-byte start of image.
  return jpeg.insert(2, comment);
}

}  // namespace

TEST(ImageCodecTest, PicturesPastTheCallersCapsAreRefusedBeforeDecoding) {
  // The encoder writes six scans for a grey progressive picture.
  const std::string jpeg = testsupport::progressiveJpeg(40, 30, 0);
  ASSERT_EQ(testsupport::jpegScanCount(jpeg), 6);
  const std::string png = testsupport::flatPng(40, 30);
  // Default-built limits serve as the generous baseline.
  const codec::DecodeLimits any;
  struct Case {
    const char* name;
    std::string bytes;
    codec::DecodeLimits limits;
    bool decodes;
  };
  // Limits are listed as side, area and scan count. "At its caps" sets all three exactly for the
  // 40x30 picture with 6 scans, and each refused case goes one past a single cap.
  const std::vector<Case> cases = {
      {"jpeg within the defaults", jpeg, any, true},
      {"jpeg at its caps", jpeg, {40, 40 * 30, 6}, true},
      {"jpeg a pixel wider than the side", jpeg, {39, 40 * 30, 6}, false},
      {"jpeg a pixel more than the area", jpeg, {40, 40 * 30 - 1, 6}, false},
      {"jpeg a scan more than the cap", jpeg, {40, 40 * 30, 5}, false},
      {"scan markers inside a comment are no scans", withScanLikeComment(jpeg, 20), {40, 40 * 30, 6}, true},
      {"a frame header claiming a long strip", testsupport::withFrameSize(jpeg, 16384, 1024), {800, 640000, 100},
       false},
      {"a scan repeated past what the JPEG library takes", testsupport::progressiveJpeg(16, 16, 495), any, false},
      {"the most scans the defaults take", testsupport::progressiveJpeg(16, 16, 494), any, true},
      {"png within the defaults", png, any, true},
      {"png at its caps", png, {40, 40 * 30, 0}, true},
      {"png a pixel taller than the side", testsupport::flatPng(30, 40), {39, 40 * 30, 0}, false},
      {"png a pixel more than the area", png, {40, 40 * 30 - 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const SurfacePtr surface = codec::decode(c.bytes, error, c.limits);
    EXPECT_EQ(surface != nullptr, c.decodes) << error;
    if (!c.decodes) {
      EXPECT_FALSE(error.empty());
    }
  }
}
