/*
 * Composites a layer during a transition with cairo. The snapshot of the old content and the live
 * content, drawn through a callback, are offset or blended by the transition's progress.
 * Everything is clipped to the layer's rectangle.
 */
#include "platform/ui/TransitionCompositing.h"

#include <algorithm>

#include "platform/graphics/Context.h"

namespace ui::compositor {
namespace {

using graphics::Point;

// Where content moves over the whole transition: from the right means leftwards.
Point motionOf(TransitionSubtype subtype, graphics::Size size) {
  switch (subtype) {
    // From the right gives (-width, 0): over the whole transition, content travels one width
    // leftwards.
    case TransitionSubtype::fromRight: return {-size.width, 0};
    case TransitionSubtype::fromLeft: return {size.width, 0};
    case TransitionSubtype::fromTop: return {0, size.height};
    case TransitionSubtype::fromBottom: return {0, -size.height};
  }
  return {};
}

Point scaled(Point p, double f) { return {p.x * f, p.y * f}; }

}  // namespace

void drawTransition(graphics::Context& context, const TransitionPresentation& transition, graphics::Size size,
                    const std::function<void()>& drawLive) {
  cairo_t* cr = context.cairo();
  // Progress outside 0 to 1 is clamped, so offsets never go past a full width or height.
  const double progress = std::clamp(transition.progress, 0.0, 1.0);
  const Point motion = motionOf(transition.subtype, size);

  const auto drawOld = [&](Point offset, double alpha) {
    // Without a snapshot, or with an empty one, the old content is not drawn.
    if (!transition.snapshot || transition.snapshot->isEmpty()) return;
    cairo_save(cr);
    cairo_translate(cr, offset.x, offset.y);
    cairo_set_source_surface(cr, transition.snapshot->cairoSurface(), 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
  };
  const auto drawNew = [&](Point offset) {
    cairo_save(cr);
    cairo_translate(cr, offset.x, offset.y);
    drawLive();
    cairo_restore(cr);
  };

  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, size.width, size.height);
  // Clipping to the layer's rectangle hides any part of the sliding content that lies beyond its
  // edges.
  cairo_clip(cr);
  switch (transition.type) {
    case TransitionType::fade:
      // Summed within a group, so that two opaque contents dissolve into one
      // another without the old showing through the new.
      cairo_push_group(cr);
      // ADD in the outer group makes the old content at 1 - p and the new at p sum to full
      // coverage where both are opaque.
      cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
      drawOld({}, 1 - progress);
      // push_group saves the graphics state, so the inner group would inherit ADD if the operator
      // were not reset on the next line.
      cairo_push_group(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);  // the live content draws as usual
      drawNew({});
      cairo_pop_group_to_source(cr);
      // Popping the inner group restores the outer group's ADD, under which the new content is
      // added at alpha p.
      cairo_paint_with_alpha(cr, progress);
      cairo_pop_group_to_source(cr);
      // The summed group is then painted with whatever operator was in force before the
      // transition.
      cairo_paint(cr);
      break;
    case TransitionType::reveal:
      drawNew({});
      // The old content slides off on top of the new, which stays still beneath it.
      drawOld(scaled(motion, progress), 1);
      break;
    case TransitionType::push:
      drawOld(scaled(motion, progress), 1);
      // For a width of 320 from the right at progress 0.25, the old content sits at x = -80 and
      // the new at -320 × -0.75 = 240, so the two stay edge to edge.
      drawNew(scaled(motion, progress - 1));
      break;
    case TransitionType::moveIn:
      drawOld({}, 1);
      // The new content slides in over old content that does not move.
      drawNew(scaled(motion, progress - 1));
      break;
  }
  cairo_restore(cr);
}

}  // namespace ui::compositor
