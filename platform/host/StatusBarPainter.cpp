/*
 * Paints the status bar's strip and centres the clock's text in it, both faded together by one
 * alpha.
 */
#include "platform/host/StatusBarPainter.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/TextFramesetter.h"
#include "platform/ui/StatusBar.h"

namespace host {
namespace {

const graphics::Color kBarColor = graphics::Color::rgb(0.09, 0.09, 0.1);
constexpr double kClockPointSize = 12;

}  // namespace

void paintStatusBar(graphics::Context& context, double screenWidth, double alpha, const std::string& clockText) {
  if (alpha <= 0) return;
  const double height = ui::StatusBar::kHeight;
  // The alpha set here covers both the strip and the text, and restore keeps it from reaching
  // whatever is drawn afterwards.
  context.save();
  context.setAlpha(alpha);
  context.fillRect({0, 0, screenWidth, height}, graphics::Fill(kBarColor));
  const graphics::TextStyle style{graphics::Font::boldSystemFont(kClockPointSize), 0, 0, graphics::Color::white()};
  const graphics::Size textSize = style.font.measure(clockText);
  graphics::TextFramesetter setter(style, textSize.width + 1);
  const graphics::TextFrame frame = setter.createFrame(clockText, height);
  // Centred on the screen: a clock 30 points wide on a screen 320 points wide starts at x 145.
  frame.draw(context, {(screenWidth - textSize.width) / 2, (height - textSize.height) / 2});
  context.restore();
}

}  // namespace host
