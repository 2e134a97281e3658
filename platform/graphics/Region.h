#pragma once
#include <cstddef>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace graphics {

// A union of rectangles, kept as a few that do not overlap: rectangles that
// overlap are joined into the one that holds them both, and past a handful
// the two whose join adds the least area are joined. It may so cover more
// than was added, never less.
class Region {
 public:
  static constexpr std::size_t kMaxRects = 8;

  Region() = default;
  explicit Region(const Rect& rect) { add(rect); }

  // An empty rectangle adds nothing.
  void add(const Rect& rect);
  void add(const Region& region);
  bool isEmpty() const { return rects_.empty(); }
  const std::vector<Rect>& rects() const { return rects_; }
  // The smallest rectangle holding the whole region.
  Rect bounds() const;
  // The points covered (the rectangles do not overlap).
  double area() const;
  bool contains(Point point) const;
  Region offsetBy(double dx, double dy) const;
  Region intersection(const Rect& rect) const;

 private:
  std::vector<Rect> rects_;
};

}  // namespace graphics
