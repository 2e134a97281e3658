/*
 * Plain value types for layout in points: points, sizes, insets, rectangles with a top-left
 * origin, and affine transforms that map points and rectangle bounds. Everything is passed by
 * value, and the defaulted comparisons compare fields exactly, so near-equal doubles differ.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace graphics {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  double width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
  // Zero or negative in either dimension counts as empty, so a rect shrunk past nothing by insetBy
  // is empty.
  bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A rectangle with its origin at the top left (y grows downwards), as views use.
struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  Rect(Point o, Size s) : origin(o), size(s) {}
  friend bool operator==(const Rect&, const Rect&) = default;

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.isEmpty(); }

  // Half-open: the right and bottom edges are outside.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  // Strict comparisons: rects that only share an edge, such as (0,0,10,10) and (10,0,5,5), don't
  // intersect.
  bool intersects(const Rect& o) const {
    return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
  }
  Rect intersection(const Rect& o) const {
    const double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    const double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // No overlap, or only a shared edge, gives the default rect at (0,0), not an empty rect where
    // they meet.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  Rect unionWith(const Rect& o) const {
    // An empty side is skipped rather than stretching the union to its origin: (0,0,0,0) with
    // (5,5,2,2) gives (5,5,2,2).
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    const double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
  }
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
  // Moves both opposite edges, so the size shrinks by twice the amount; negative amounts grow the
  // rect.
  Rect insetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy}; }
  Rect inset(const EdgeInsets& e) const {
    return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
  }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // With y growing downwards, a positive angle turns clockwise on screen: π/2 maps (1,0) to (0,1).
  static AffineTransform rotation(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
  }
  bool isIdentity() const { return *this == AffineTransform{}; }

  // Applies `this` first, then `o`.
  AffineTransform concat(const AffineTransform& o) const {
    // Transforms compose as row vectors times matrix: translation(5,0).concat(scale(2,2)) maps x
    // to (x+5)*2, giving a=2 and tx=10.
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
            tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
  }
  AffineTransform inverted() const {
    const double det = a * d - b * c;
    // A determinant near zero has no usable inverse; the transform comes back unchanged instead of
    // dividing by it.
    if (std::fabs(det) < 1e-12) return *this;
    // translation(3,-1) inverts to translation(-3,1), and scale(2,4) to scale(0.5,0.25).
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const {
    // All four corners are needed because a rotation or shear can put any of them at an extreme.
    const Point p[4] = {apply(r.origin), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                        apply(Point{r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace graphics
