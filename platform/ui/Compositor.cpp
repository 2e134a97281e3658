#include "platform/ui/Compositor.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/ui/LayerProjection.h"
#include "platform/ui/TransitionCompositing.h"
#include "platform/ui/View.h"

namespace ui::compositor {
namespace {

using graphics::Rect;

void addRoundedRect(cairo_t* cr, const Rect& r, double radius) {
  if (radius <= 0) {
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    return;
  }
  constexpr double quarter = 1.5707963267948966;
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -quarter, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, quarter);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, quarter, 2 * quarter);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
}

// The corner radius as drawn: never more than half the shorter side.
double effectiveRadius(const View& view, const Rect& shape) {
  return std::min({view.layer().cornerRadius(), shape.width() / 2, shape.height() / 2});
}

void concat(cairo_t* cr, const graphics::AffineTransform& t) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr, &matrix);
}

// Moves user space from the superview's bounds space to the view's own
// top-left space; false when a 3D placement puts the view behind the viewer.
bool applyPlacement(cairo_t* cr, const View& view, const LayerState& state) {
  if (const auto projected = projectedPlacement(view, state)) {
    if (projected->visible) concat(cr, projected->placement);
    return projected->visible;
  }
  cairo_translate(cr, state.center.x, state.center.y);
  concat(cr, state.transform);
  cairo_translate(cr, -state.bounds.width() / 2, -state.bounds.height() / 2);
  return true;
}

void drawBackground(cairo_t* cr, const LayerState& state, const Rect& shape, double radius) {
  if (state.backgroundColor.isClear()) return;
  graphics::Context local(cr);  // made here so that a pattern starts at the view's top left
  if (radius > 0) {
    local.fillRoundedRect(shape, radius, state.backgroundColor);
  } else {
    local.fillRect(shape, state.backgroundColor);
  }
}

void drawBacking(cairo_t* cr, const View& view, const Rect& shape) {
  const graphics::Bitmap* backing = view.layer().backing();
  if (!backing || backing->isEmpty()) return;
  const graphics::Size size = backing->size();
  const Rect place = placeContent(view.contentMode(), size, shape);
  if (place.isEmpty()) return;
  cairo_save(cr);
  cairo_translate(cr, place.x(), place.y());
  cairo_scale(cr, place.width() / size.width, place.height() / size.height);
  cairo_set_source_surface(cr, backing->cairoSurface(), 0, 0);
  cairo_rectangle(cr, 0, 0, size.width, size.height);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawBorder(cairo_t* cr, const View& view, const Rect& shape, double radius) {
  const double width = std::min({view.layer().borderWidth(), shape.width() / 2, shape.height() / 2});
  const graphics::Color color = view.layer().borderColor();
  if (width <= 0 || color.isClear()) return;
  cairo_save(cr);
  const double half = width / 2;
  addRoundedRect(cr, shape.insetBy(half, half), std::max(0.0, radius - half));
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Background, drawn content, subviews, border: the layer's own order.
void drawLiveLayer(graphics::Context& context, const View& view, const LayerState& state) {
  cairo_t* cr = context.cairo();
  const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
  const double radius = effectiveRadius(view, shape);
  drawBackground(cr, state, shape, radius);
  context.save();
  if (view.clipsToBounds()) {
    addRoundedRect(cr, shape, radius);
    cairo_clip(cr);
  }
  drawBacking(cr, view, shape);
  if (!view.subviews().empty()) {
    context.translate(-state.bounds.x(), -state.bounds.y());
    for (const auto& subview : view.subviews()) drawView(context, *subview);
  }
  context.restore();
  drawBorder(cr, view, shape, radius);
}

// A running transition shows the old rendering with the live one.
void drawLayer(graphics::Context& context, const View& view, const LayerState& state) {
  if (const auto& transition = view.layer().presentation().transition) {
    drawTransition(context, *transition, state.bounds.size, [&] { drawLiveLayer(context, view, state); });
  } else {
    drawLiveLayer(context, view, state);
  }
}

// Where a view without subviews can draw: its shape, and its content where
// the content mode places it.
Rect ownExtent(const View& view, const Rect& shape) {
  const graphics::Bitmap* backing = view.layer().backing();
  if (!backing || backing->isEmpty()) return shape;
  return shape.unionWith(placeContent(view.contentMode(), backing->size(), shape));
}

bool isOutsideClip(graphics::Context& context, const View& view, const Rect& shape) {
  // Subviews may reach beyond an unclipped view, so only a clipped view or a
  // leaf can be skipped by its own rectangle.
  if (!view.clipsToBounds() && !view.subviews().empty()) return false;
  return !shape.intersects(context.clipBounds());
}

}  // namespace

void drawView(graphics::Context& context, const View& view) {
  if (view.isHidden()) return;
  const LayerState state = view.presentationState();
  if (state.alpha <= 0) return;
  cairo_t* cr = context.cairo();
  context.save();
  if (applyPlacement(cr, view, state) && !isOutsideClip(context, view, {0, 0, state.bounds.width(), state.bounds.height()})) {
    const bool group = state.alpha < 1;
    if (group && (view.clipsToBounds() || view.subviews().empty())) {
      // A group surface is as large as the clip: keep it to what the view covers.
      const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
      context.clipToRect(view.clipsToBounds() ? shape : ownExtent(view, shape));
    }
    if (group) cairo_push_group(cr);
    drawLayer(context, view, state);
    if (group) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, state.alpha);
    }
  }
  context.restore();
}

void drawContents(graphics::Context& context, const View& view) {
  context.save();
  drawLayer(context, view, view.presentationState());
  context.restore();
}

}  // namespace ui::compositor
