#pragma once

namespace graphics {

// A colour in device RGB with alpha, each 0..1. Pattern colours (an image
// repeated as a fill) are graphics::PatternColor, beside the images.
struct Color {
  double red = 0, green = 0, blue = 0, alpha = 1;
  friend bool operator==(const Color&, const Color&) = default;

  static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  // A grey level and alpha, the platform's white-and-alpha form.
  static Color grey(double white, double a = 1) { return {white, white, white, a}; }

  // The platform's named colours.
  static Color black() { return grey(0, 1); }
  static Color white() { return grey(1, 1); }
  static Color clear() { return grey(0, 0); }
  static Color darkGray() { return grey(1.0 / 3.0, 1); }
  static Color lightGray() { return grey(2.0 / 3.0, 1); }
  static Color gray() { return grey(0.5, 1); }

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  bool isClear() const { return alpha <= 0; }
};

}  // namespace graphics
