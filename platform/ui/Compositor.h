#pragma once
#include "platform/graphics/Geometry.h"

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
// Views beneath the topmost opaque view that covers all that shows (within
// the context's clip) are left out, and that view replaces what was there.
void drawContents(graphics::Context& context, const View& view);
// drawContents with what is left out beneath a cover worked out within
// `coverRegion` (in the view's top-left space) instead of within the
// context's clip: a part of a picture drawn again, clipped to that part, so
// comes out as drawing the whole picture within `coverRegion` makes it.
void drawContents(graphics::Context& context, const View& view, const graphics::Rect& coverRegion);

// drawContents into the drawn surface of `cover`, which the context draws
// into at its top left: done when that surface is what covers all of `view`
// beneath everything else, so that its pixels are already in place. False,
// with nothing drawn, otherwise. A transition's snapshot is made this way in
// the surface of a page that is leaving.
bool drawContentsOverCover(graphics::Context& context, const View& view, const View& cover);

// Whether drawContents would cover all of the view within the context's clip
// (or within `coverRegion`, in its top-left space as drawn into the context)
// with opaque paint, every pixel whole, so that nothing need be cleared
// beneath it.
bool coversOpaquely(graphics::Context& context, const View& view);
bool coversOpaquely(graphics::Context& context, const View& view, const graphics::Rect& coverRegion);

}  // namespace compositor
}  // namespace ui
