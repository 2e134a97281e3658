/*
 * Tests Region, which keeps its rectangles from overlapping. Adding a rectangle that overlaps
 * others joins them into their bounding box, and once the count would pass kMaxRects the closest
 * rectangles are joined. The tests also check area, bounds, offset, intersection and point
 * containment.
 */
#include "platform/graphics/Region.h"

#include <gtest/gtest.h>

namespace {

using graphics::Point;
using graphics::Rect;
using graphics::Region;

// Checks every pair once; true as soon as any two rectangles intersect.
bool overlapAny(const Region& region) {
  const auto& rects = region.rects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (rects[i].intersects(rects[j])) return true;
    }
  }
  return false;
}

}  // namespace

TEST(Region, KeepsApartWhatDoesNotOverlapAndJoinsWhatDoes) {
  struct Case {
    const char* name;
    std::vector<Rect> added;
    std::vector<Rect> expected;
  };
  // A zero width or negative height adds nothing. Overlap joins into the bounding box: {0,0,10,10}
  // and {5,5,10,10} become {0,0,15,15}.
  const Case cases[] = {
      {"empty ones add nothing", {{0, 0, 0, 10}, {5, 5, 10, -1}}, {}},
      {"apart", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 10, 10}, {20, 0, 10, 10}}},
      {"touching edges stay apart", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 10, 10}, {10, 0, 10, 10}}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
      {"inside another", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
      // The last one joins the first, and that join reaches the second: all three become one.
      {"a join that reaches further", {{0, 0, 10, 10}, {20, 12, 10, 10}, {8, 8, 14, 6}}, {{0, 0, 30, 22}}},
  };
  for (const Case& c : cases) {
    Region region;
    for (const Rect& r : c.added) region.add(r);
    EXPECT_EQ(region.rects(), c.expected) << c.name;
    EXPECT_EQ(region.isEmpty(), c.expected.empty()) << c.name;
  }
}

TEST(Region, PastAHandfulOfRectanglesJoinsTheClosestAndStillHoldsEveryPoint) {
  Region region;
  std::vector<Rect> added;
  for (int i = 0; i < 20; ++i) {
    // Rectangles 10 wide sit 15 apart in x, in rows at y 0, 40 and 80. The last starts at 285, so
    // the bounds reach 295 by 90.
    added.push_back({i * 15.0, (i % 3) * 40.0, 10, 10});
    region.add(added.back());
    ASSERT_LE(region.rects().size(), Region::kMaxRects);
    EXPECT_FALSE(overlapAny(region));
  }
  for (const Rect& r : added) {
    EXPECT_TRUE(region.contains(r.origin));
    // Checks a point 0.01 inside the far corner as well as the origin.
    EXPECT_TRUE(region.contains({r.maxX() - 0.01, r.maxY() - 0.01}));
  }
  EXPECT_EQ(region.bounds(), Rect(0, 0, 295, 90));
  // Rectangles side by side in a row are joined before those far apart.
  Region row;
  // Adds kMaxRects + 1 rectangles 1 apart in a row, then one far below. The far one must survive
  // on its own because the row neighbours are closer to each other.
  for (int i = 0; i <= int(Region::kMaxRects); ++i) row.add({i * 11.0, 0, 10, 10});
  row.add({0, 500, 10, 10});
  EXPECT_TRUE(std::find(row.rects().begin(), row.rects().end(), Rect(0, 500, 10, 10)) != row.rects().end());
}

TEST(Region, AreaOffsetAndIntersection) {
  Region region;
  region.add({0, 0, 10, 10});
  region.add({20, 0, 10, 5});
  // 10 by 10 plus 10 by 5 gives 150.
  EXPECT_EQ(region.area(), 150);
  EXPECT_EQ(region.bounds(), Rect(0, 0, 30, 10));
  const Region moved = region.offsetBy(5, 7);
  EXPECT_EQ(moved.rects(), (std::vector<Rect>{{5, 7, 10, 10}, {25, 7, 10, 5}}));
  // The cut spans x 5 to 25, leaving x 5 to 10 of the first rectangle and 20 to 25 of the second,
  // both 3 high.
  const Region cut = region.intersection({5, 0, 20, 3});
  EXPECT_EQ(cut.rects(), (std::vector<Rect>{{5, 0, 5, 3}, {20, 0, 5, 3}}));
  // Spans x 11 to 19, the gap between the two rectangles.
  EXPECT_TRUE(region.intersection({11, 0, 8, 10}).isEmpty());
  EXPECT_FALSE(region.contains({15, 5}));
  EXPECT_TRUE(region.contains({25, 4}));
}
