/*
 * Draws a button whose body is a vertical grey gradient filled into a rounded rectangle with a
 * thin dark frame, then paints the button's background image over it. The button can also run one
 * stored callback when chosen control events fire. setGradientOpacity clamps the body's opacity to
 * 0 to 1 and requests a redraw. handleControlEvent replaces the stored callback and registers
 * callActionBlock as the button's own target.
 */
#include "components/GradientButton.h"

#include <algorithm>

#include "platform/graphics/Context.h"

namespace {

constexpr const char* kCallActionBlock = "callActionBlock:";

void addRoundedPath(cairo_t* cr, const graphics::Rect& r, double radius) {
  // The radius never exceeds half the shorter side, so the four arcs meet without crossing: a
  // 6-point radius in a body 8 high becomes 4.
  radius = std::min({radius, r.width() / 2, r.height() / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

GradientButton::GradientButton() : GradientButton(graphics::Rect{}) {}

GradientButton::GradientButton(const graphics::Rect& frame) : Button(frame) {
  setTitleColor(graphics::Color::grey(0.2));
  titleLabel()->setFont(graphics::Font::boldSystemFont(15));
}

void GradientButton::setGradientOpacity(double opacity) {
  gradientOpacity_ = std::clamp(opacity, 0.0, 1.0);
  setNeedsDisplay();
}

void GradientButton::handleControlEvent(ui::ControlEvents events, StoredAction action) {
  actionBlock_ = std::move(action);
  // Registering the same target and action again only adds events.
  addTarget(weak_from_this(), kCallActionBlock, [this](ui::Control& sender) { callActionBlock(sender); }, events);
}

void GradientButton::callActionBlock(ui::Control&) {
  if (!actionBlock_) return;
  // Running a copy keeps the function alive if the action calls handleControlEvent and replaces
  // actionBlock_ while it is still running.
  const StoredAction action = actionBlock_;  // the action may store another
  action();
}

void GradientButton::drawBody(graphics::Context& context) {
  if (gradientOpacity_ <= 0) return;
  // The half-point inset puts the 1-wide frame stroke on pixel centres inside the bounds.
  const graphics::Rect body = bounds().insetBy(0.5, 0.5);
  if (body.isEmpty()) return;
  // A gradient opacity of 0.5 with context alpha 1 on a disabled button gives 0.25.
  const double alpha = gradientOpacity_ * context.alpha() * (isEnabled() ? 1 : 0.5);
  // Lighter at the top, with a darker lower half, as a glossy pill; pressed,
  // the whole body darkens.
  const double shade = isHighlighted() ? 0.78 : 1;
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  addRoundedPath(cr, body, kCornerRadius);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, body.minY(), 0, body.maxY());
  cairo_pattern_add_color_stop_rgba(gradient, 0, 0.99 * shade, 0.99 * shade, 0.99 * shade, alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 0.5, 0.92 * shade, 0.92 * shade, 0.93 * shade, alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 0.51, 0.86 * shade, 0.86 * shade, 0.87 * shade, alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 1, 0.80 * shade, 0.80 * shade, 0.82 * shade, alpha);
  cairo_set_source(cr, gradient);
  // fill_preserve keeps the path, so the stroke below traces the same outline.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gradient);
  cairo_set_source_rgba(cr, 0.35, 0.35, 0.37, 0.8 * alpha);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void GradientButton::draw(graphics::Context& context, const graphics::Rect&) {
  drawBody(context);
  drawBackgroundImage(context);
}
