#pragma once
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace ui {

// The spinning wheel that says "busy": twelve spokes whose brightest one
// goes round, a step every kStepInterval seconds of the main run loop's
// clock, while animating. Hidden while stopped unless told otherwise.
class ActivityIndicator : public View {
 public:
  // The platform's numbers.
  enum class Style : int { whiteLarge = 0, white = 1, gray = 2 };

  static constexpr int kSpokes = 12;
  static constexpr double kStepInterval = 1.0 / 12;

  ActivityIndicator();
  explicit ActivityIndicator(const graphics::Rect& frame);
  // Sized for the style (37 points large, 20 otherwise), at the origin.
  explicit ActivityIndicator(Style style);
  ~ActivityIndicator() override;

  Style style() const { return style_; }
  void setStyle(Style style);
  // The spokes' colour; white for the white styles and grey for gray by default.
  graphics::Color color() const { return color_; }
  void setColor(graphics::Color color);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_ != nullptr; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  // Which spoke is brightest, 0 to kSpokes - 1.
  int phase() const { return phase_; }

  graphics::Size sizeThatFits(graphics::Size size) const override;
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 private:
  static graphics::Color defaultColor(Style style);
  void step();

  Style style_ = Style::white;
  graphics::Color color_ = defaultColor(Style::white);
  bool hidesWhenStopped_ = true;
  int phase_ = 0;
  std::shared_ptr<foundation::Timer> timer_;
};

}  // namespace ui
