/*
 * Keeps a region as a short list of rectangles that do not overlap. add() folds each new rectangle
 * together with every one it touches, and once the list passes kMaxRects it joins the pair whose
 * bounding rectangle adds the least area. The other methods only read that list, except
 * intersection(), which rebuilds a region through add().
 */
#include "platform/graphics/Region.h"

#include <limits>

namespace graphics {
namespace {

double areaOf(const Rect& rect) { return rect.width() * rect.height(); }

}  // namespace

void Region::add(const Rect& rect) {
  if (rect.isEmpty()) return;
  Rect joined = rect;
  // A join may reach rectangles the one added did not: look again until none overlaps.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (!it->intersects(joined)) continue;
      joined = joined.unionWith(*it);
      // Erasing invalidates the iterator, so the scan restarts from the beginning with the grown
      // rectangle.
      rects_.erase(it);
      merged = true;
      break;
    }
  }
  rects_.push_back(joined);
  if (rects_.size() <= kMaxRects) return;
  std::size_t first = 0, second = 1;
  double leastGrowth = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    for (std::size_t j = i + 1; j < rects_.size(); ++j) {
      // Example: 10x10 squares at x=0 and x=10 join into a 20x10 box, giving 200-100-100 = 0
      // growth.
      const double growth = areaOf(rects_[i].unionWith(rects_[j])) - areaOf(rects_[i]) - areaOf(rects_[j]);
      if (growth < leastGrowth) leastGrowth = growth, first = i, second = j;
    }
  }
  const Rect both = rects_[first].unionWith(rects_[second]);
  // The later index is erased first so that `first` still points at the same rectangle.
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(second));
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(first));
  // The join may overlap other rectangles, so it goes through add() again; each round leaves at
  // least one fewer rectangle.
  add(both);
}

void Region::add(const Region& region) {
  for (const Rect& rect : region.rects_) add(rect);
}

Rect Region::bounds() const {
  Rect all;
  for (const Rect& rect : rects_) all = all.unionWith(rect);
  return all;
}

double Region::area() const {
  double sum = 0;
  for (const Rect& rect : rects_) sum += areaOf(rect);
  return sum;
}

bool Region::contains(Point point) const {
  for (const Rect& rect : rects_) {
    if (rect.contains(point)) return true;
  }
  return false;
}

Region Region::offsetBy(double dx, double dy) const {
  Region moved;
  // Shifting every rectangle by the same amount keeps them apart, so no merging is needed.
  for (const Rect& rect : rects_) moved.rects_.push_back(rect.offsetBy(dx, dy));
  return moved;
}

Region Region::intersection(const Rect& rect) const {
  Region inside;
  // add() drops the empty results where a rectangle misses `rect`.
  for (const Rect& r : rects_) inside.add(r.intersection(rect));
  return inside;
}

}  // namespace graphics
