#pragma once
#include <functional>

#include "platform/ui/Button.h"

// A button with a body of its own: a vertical gradient in a rounded frame,
// under whatever background image and title it is given. gradientOpacity
// fades the body (and its frame) down to nothing, leaving only the
// background image and title.
//
// It can also keep one stored action: handleControlEvent stores it (in place
// of any earlier one) and makes the button its own target for the events.
// The button owns the action, so an action that captures the screen holding
// the button should capture it weakly.
class GradientButton : public ui::Button {
 public:
  using StoredAction = std::function<void()>;

  static constexpr double kCornerRadius = 6;

  GradientButton();
  explicit GradientButton(const graphics::Rect& frame);

  double gradientOpacity() const { return gradientOpacity_; }
  void setGradientOpacity(double opacity);

  void handleControlEvent(ui::ControlEvents events, StoredAction action);
  // Runs the action stored at this moment.
  void callActionBlock(ui::Control& sender);
  bool hasActionBlock() const { return static_cast<bool>(actionBlock_); }

  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 private:
  void drawBody(graphics::Context& context);

  double gradientOpacity_ = 1;
  StoredAction actionBlock_;
};

// Lets interface files name "GradientButton" (once; later calls do nothing).
void registerGradientButtonInterfaceClass();
