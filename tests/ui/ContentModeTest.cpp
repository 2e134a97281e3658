/*
 * Checks placeContent, which returns the rectangle that content of a given size takes inside
 * bounds under each content mode, and pins the integer values of two modes.
 */
#include <gtest/gtest.h>

#include "platform/ui/ContentMode.h"

namespace {

using graphics::Rect;
using graphics::Size;
using ui::ContentMode;

TEST(ContentMode, PlacesContentOfAnotherSize) {
  const Rect bounds{10, 20, 100, 50};
  const Size content{20, 20};
  struct Case {
    ContentMode mode;
    Rect expected;
  };
  // With bounds 100x50 at (10,20) and 20x20 content: aspect fit scales by min(5, 2.5) = 2.5 to
  // 50x50 centred at x 10 + 25 = 35; aspect fill scales by 5 to 100x100 centred at y 20 - 25 = -5;
  // other fixed modes keep 20x20 and align it, e.g. center at (10 + 40, 20 + 15).
  const Case cases[] = {
      {ContentMode::scaleToFill, bounds},
      {ContentMode::redraw, bounds},
      {ContentMode::scaleAspectFit, {35, 20, 50, 50}},
      {ContentMode::scaleAspectFill, {10, -5, 100, 100}},
      {ContentMode::center, {50, 35, 20, 20}},
      {ContentMode::top, {50, 20, 20, 20}},
      {ContentMode::bottom, {50, 50, 20, 20}},
      {ContentMode::left, {10, 35, 20, 20}},
      {ContentMode::right, {90, 35, 20, 20}},
      {ContentMode::topLeft, {10, 20, 20, 20}},
      {ContentMode::topRight, {90, 20, 20, 20}},
      {ContentMode::bottomLeft, {10, 50, 20, 20}},
      {ContentMode::bottomRight, {90, 50, 20, 20}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::placeContent(c.mode, content, bounds), c.expected) << static_cast<int>(c.mode);
  }
  // Content of zero width gives an empty rectangle even when centred.
  EXPECT_TRUE(ui::placeContent(ContentMode::center, {0, 10}, bounds).isEmpty());
  // Pins the integer values of topLeft and bottomRight, so renumbering the enum fails here.
  EXPECT_EQ(static_cast<int>(ContentMode::topLeft), 9);
  EXPECT_EQ(static_cast<int>(ContentMode::bottomRight), 12);
}

}  // namespace
