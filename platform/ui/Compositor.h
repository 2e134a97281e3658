#pragma once

namespace graphics {
class Context;
}

namespace ui {

class View;

// Puts a view tree's backing surfaces together with the presented geometry,
// transforms, group alpha, clipping, corner radius and border, back to front.
// Only what compositing shows is read; nothing is drawn or laid out here.
namespace compositor {

// Draws `view` with its placement in its superview's bounds space, which the
// context's user space is taken to be.
void drawView(graphics::Context& context, const View& view);

// Draws the contents of `view` in its own bounds' top-left space, leaving
// out its placement, alpha and hidden flag: a window's contents.
void drawContents(graphics::Context& context, const View& view);

}  // namespace compositor
}  // namespace ui
