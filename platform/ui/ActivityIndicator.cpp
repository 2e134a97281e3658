/*
 * Draws and drives a spinner of kSpokes strokes around the view's centre. startAnimating schedules
 * a repeating timer on the main run loop that calls step, which advances phase_ and asks for a
 * redraw; draw then fades each spoke by how far it trails the phase. The timer holds only a weak
 * reference, so once the indicator is gone its timer invalidates itself on the next fire, and the
 * destructor invalidates it too. Visibility follows the animation through hidesWhenStopped_.
 */
#include "platform/ui/ActivityIndicator.h"

#include <cmath>

#include "platform/graphics/Context.h"

namespace ui {

using graphics::Color;

namespace {

double sideFor(ActivityIndicator::Style style) { return style == ActivityIndicator::Style::whiteLarge ? 37 : 20; }

}  // namespace

ActivityIndicator::ActivityIndicator() : ActivityIndicator(graphics::Rect{}) {}

ActivityIndicator::ActivityIndicator(const graphics::Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setContentMode(ContentMode::redraw);
  // Starts hidden, which matches the default of hidesWhenStopped_; startAnimating is what shows
  // it.
  setHidden(true);
}

ActivityIndicator::ActivityIndicator(Style style)
    : ActivityIndicator(graphics::Rect{0, 0, sideFor(style), sideFor(style)}) {
  setStyle(style);
}

ActivityIndicator::~ActivityIndicator() {
  if (timer_) timer_->invalidate();
}

Color ActivityIndicator::defaultColor(Style style) {
  return style == Style::gray ? Color::grey(0.35) : Color::white();
}

void ActivityIndicator::setStyle(Style style) {
  style_ = style;
  color_ = defaultColor(style);
  setNeedsDisplay();
}

void ActivityIndicator::setColor(Color color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicator::startAnimating() {
  setHidden(false);
  // A second start keeps the running timer instead of scheduling another, so the phase still
  // advances once per kStepInterval.
  if (timer_) return;
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = foundation::RunLoop::main().scheduleTimer(kStepInterval, true, [weak](foundation::Timer& timer) {
    auto self = std::static_pointer_cast<ActivityIndicator>(weak.lock());
    if (!self) {
      timer.invalidate();
      return;
    }
    self->step();
  });
}

void ActivityIndicator::stopAnimating() {
  if (timer_) timer_->invalidate();
  // Dropping the pointer is what makes isAnimating false.
  timer_.reset();
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While animating, only the flag changes; the new rule takes effect at stopAnimating.
  if (!isAnimating()) setHidden(hides);
}

void ActivityIndicator::step() {
  // Wraps round, so after spoke 11 the phase returns to 0.
  phase_ = (phase_ + 1) % kSpokes;
  setNeedsDisplay();
}

graphics::Size ActivityIndicator::sizeThatFits(graphics::Size) const {
  return {sideFor(style_), sideFor(style_)};
}

void ActivityIndicator::draw(graphics::Context& context, const graphics::Rect&) {
  const graphics::Rect b = bounds();
  const double radius = std::min(b.width(), b.height()) / 2;
  if (radius <= 0) return;
  const double thickness = radius * 0.2;
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  cairo_translate(cr, b.midX(), b.midY());
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, thickness);
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    // The brightest spoke is the phase's; those behind it fade.
    const int behind = (phase_ - spoke + kSpokes) % kSpokes;
    // With 12 spokes the phase spoke has alpha 1, the one just behind it 1 - 0.8/11 ≈ 0.93, and
    // the farthest behind 0.2. Spoke 0 sits at -π/2, which points up in cairo's y-down space.
    const double alpha = 1.0 - 0.8 * behind / (kSpokes - 1);
    const double angle = 2 * M_PI * spoke / kSpokes - M_PI / 2;
    cairo_set_source_rgba(cr, color_.red, color_.green, color_.blue, color_.alpha * alpha * context.alpha());
    cairo_move_to(cr, std::cos(angle) * radius * 0.5, std::sin(angle) * radius * 0.5);
    // Each spoke runs from half the radius to half a line width inside the edge, so its round cap
    // stays within the bounds.
    cairo_line_to(cr, std::cos(angle) * (radius - thickness / 2), std::sin(angle) * (radius - thickness / 2));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace ui
