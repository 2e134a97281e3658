#pragma once
#include <functional>

namespace ui {

// The strip at the top of the screen with the time; the window host draws it
// over the windows while it shows. Screens lay out below it.
class StatusBar {
 public:
  static constexpr double kHeight = 20;
  enum class Style { defaultStyle, lightContent, blackTranslucent, blackOpaque };

  bool isHidden() const { return hidden_; }
  // With `fade`, the bar fades out or in (the host shows the alpha it presents).
  void setHidden(bool hidden, bool fade = false);
  Style style() const { return style_; }
  void setStyle(Style style) { style_ = style; }
  // The presented opacity: 0 hidden, 1 shown, between while fading.
  double presentedAlpha() const;

 private:
  bool hidden_ = false;
  Style style_ = Style::defaultStyle;
  double fadeFrom_ = 1;
  double fadeStart_ = -1;
};

}  // namespace ui
