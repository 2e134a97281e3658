#pragma once
#include <functional>

#include "platform/graphics/Context.h"
#include "platform/ui/View.h"

namespace uitest {

inline const graphics::Color kRed = graphics::Color::rgb(1, 0, 0);
inline const graphics::Color kGreen = graphics::Color::rgb(0, 1, 0);
inline const graphics::Color kBlue = graphics::Color::rgb(0, 0, 1);

// A view that draws: fills its whole bounds with one colour and counts its draws.
class PaintedView : public ui::View {
 public:
  explicit PaintedView(const graphics::Rect& frame, graphics::Color color = kRed)
      : View(frame), color_(color) {}

  void draw(graphics::Context& context, const graphics::Rect& rect) override {
    ++draws;
    lastRect = rect;
    if (onDraw) onDraw(context);
    context.setFillColor(color_);
    context.fillRect(rect);
  }

  int draws = 0;
  graphics::Rect lastRect;
  std::function<void(graphics::Context&)> onDraw;

 private:
  graphics::Color color_;
};

}  // namespace uitest
