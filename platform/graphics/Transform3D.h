#pragma once
#include <cmath>

#include "platform/graphics/Geometry.h"

namespace graphics {

// A point after a 3D transform, before the perspective divide.
struct HomogeneousPoint {
  double x = 0, y = 0, z = 0, w = 1;
  // Behind the eye (or at it), where nothing is drawn.
  bool isBehindViewer() const { return !(w > 1e-9); }
  Point projected() const { return {x / w, y / w}; }
};

// A 4x4 transform of layers in 3D, for row vectors: [x y z 1] * M. The
// perspective terms are m14, m24 and m34; m34 = -1/d puts the eye at distance
// d in front of the plane z = 0 (positive z comes towards the viewer).
struct Transform3D {
  double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
  double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
  double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
  double m41 = 0, m42 = 0, m43 = 0, m44 = 1;
  friend bool operator==(const Transform3D&, const Transform3D&) = default;

  static Transform3D identity() { return {}; }
  static Transform3D translation(double x, double y, double z) {
    Transform3D t;
    t.m41 = x, t.m42 = y, t.m43 = z;
    return t;
  }
  static Transform3D scale(double sx, double sy, double sz) {
    Transform3D t;
    t.m11 = sx, t.m22 = sy, t.m33 = sz;
    return t;
  }
  // Turns about the z axis like AffineTransform::rotation.
  static Transform3D rotationZ(double radians) { return fromAffine(AffineTransform::rotation(radians)); }
  static Transform3D fromAffine(const AffineTransform& t) {
    Transform3D r;
    r.m11 = t.a, r.m12 = t.b, r.m21 = t.c, r.m22 = t.d, r.m41 = t.tx, r.m42 = t.ty;
    return r;
  }

  bool isIdentity() const { return *this == Transform3D{}; }
  // Whether the transform keeps z = 0 points in the plane with no perspective,
  // so that AffineTransform describes it on the plane.
  bool isAffine() const {
    return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 && m34 == 0 &&
           m43 == 0 && m44 == 1;
  }
  AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }

  // Applies `this` first, then `o`.
  Transform3D concat(const Transform3D& o) const {
    const double a[4][4] = {{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}};
    const double b[4][4] = {{o.m11, o.m12, o.m13, o.m14},
                            {o.m21, o.m22, o.m23, o.m24},
                            {o.m31, o.m32, o.m33, o.m34},
                            {o.m41, o.m42, o.m43, o.m44}};
    double r[4][4] = {};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    return {r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3],
            r[2][0], r[2][1], r[2][2], r[2][3], r[3][0], r[3][1], r[3][2], r[3][3]};
  }

  HomogeneousPoint apply(double x, double y, double z = 0) const {
    return {x * m11 + y * m21 + z * m31 + m41, x * m12 + y * m22 + z * m32 + m42, x * m13 + y * m23 + z * m33 + m43,
            x * m14 + y * m24 + z * m34 + m44};
  }
  HomogeneousPoint apply(const HomogeneousPoint& p) const {
    return {p.x * m11 + p.y * m21 + p.z * m31 + p.w * m41, p.x * m12 + p.y * m22 + p.z * m32 + p.w * m42,
            p.x * m13 + p.y * m23 + p.z * m33 + p.w * m43, p.x * m14 + p.y * m24 + p.z * m34 + p.w * m44};
  }
  // The translation part (m41, m42, m43).
  double translationX() const { return m41; }
  double translationY() const { return m42; }
  double translationZ() const { return m43; }
};

}  // namespace graphics
