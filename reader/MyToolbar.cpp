/*
 * Paints the toolbar by tiling the current reading style's toolbar image over its bounds, looked
 * up again on every draw.
 */
#include "reader/MyToolbar.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Fill.h"
#include "reader/ReadStyle.h"

// Clear, so draw() alone paints the bar.
MyToolbar::MyToolbar() { setBackgroundColor(graphics::Color::clear()); }

MyToolbar::MyToolbar(const graphics::Rect& frame) : ui::Toolbar(frame) { setBackgroundColor(graphics::Color::clear()); }

void MyToolbar::draw(graphics::Context& context, const graphics::Rect& rect) {
  const auto image = graphics::Image::named(ReadStyle::current().toolbarBackgroundImg());
  context.fillRect(graphics::Rect(0, 0, bounds().width(), bounds().height()), graphics::Fill::pattern(image));
}
