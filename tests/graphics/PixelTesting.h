/*
 * Pixel test helpers. A stream operator prints colours as rgba values in gtest messages, and a
 * tolerant comparison returns an AssertionResult, so a failing check shows both colours.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"

namespace graphics {
// Kept in namespace graphics so argument-dependent lookup finds it when gtest prints a Color.
inline std::ostream& operator<<(std::ostream& out, const Color& c) {
  return out << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}
}  // namespace graphics

namespace testsupport {

// Colours match within one 8-bit step (and a little slack for JPEG when asked).
inline ::testing::AssertionResult sameColor(const graphics::Color& actual, const graphics::Color& expected,
                                            double tolerance = 2.5 / 255) {
  // Alpha is always compared; when the expected alpha is 0 the colour channels are skipped. The
  // default 2.5/255 lets a channel be 2 steps of 255 off but not 3.
  const bool close = std::fabs(actual.alpha - expected.alpha) <= tolerance &&
                     (expected.alpha == 0 || (std::fabs(actual.red - expected.red) <= tolerance &&
                                              std::fabs(actual.green - expected.green) <= tolerance &&
                                              std::fabs(actual.blue - expected.blue) <= tolerance));
  if (close) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not " << expected;
}

}  // namespace testsupport
