/*
 * Implements the slider's value range, geometry, touch tracking and drawing. Every change of value
 * or bounds clamps the value into the range and asks for a redraw only when something really
 * changed. Geometry comes from the bounds and the images: the track is centred vertically, and the
 * thumb's left edge moves over the track width less the thumb width, in proportion to the value.
 * Tracking grabs the thumb on touch-down and maps each move back to a value through
 * valueForThumbCenter. Value-changed is sent during the drag or once at its end, depending on
 * continuous_.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"

namespace ui {

using graphics::Color;
using graphics::Image;
using graphics::Rect;
using graphics::Size;

namespace {

constexpr double kDefaultThumbDiameter = 23;
constexpr double kDefaultTrackHeight = 4;

// Falls back to the normal-state image when the state has no entry or an empty one; with neither,
// an empty Image comes back.
Image imageFor(const std::map<ControlState, Image>& images, ControlState state) {
  if (auto it = images.find(state); it != images.end() && !it->second.isEmpty()) return it->second;
  auto normal = images.find(ControlStates::normal);
  return normal == images.end() ? Image() : normal->second;
}

}  // namespace

Slider::Slider() : Slider(Rect{}) {}

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(double value) {
  // NaN is dropped here because std::clamp would pass it straight through and leave value_ outside
  // the range.
  if (!std::isfinite(value)) return;
  const double clamped = std::clamp(value, minimum_, maximum_);
  // Setting the current value, or a value that clamps to it, neither redraws nor changes anything.
  if (clamped == value_) return;
  value_ = clamped;
  setNeedsDisplay();
}

void Slider::setMinimumValue(double minimum) {
  if (!std::isfinite(minimum)) return;
  // Keeps the minimum at or below the maximum; e.g. range 0–1 with a new minimum of 5 becomes 5–5,
  // and the value is clamped to 5.
  setRange(minimum, std::max(maximum_, minimum));
}

void Slider::setMaximumValue(double maximum) {
  if (!std::isfinite(maximum)) return;
  // E.g. range 0–1 with a new maximum of -2 becomes -2 to -2, and the value is clamped to -2.
  setRange(std::min(minimum_, maximum), maximum);
}

// A page that reports its place at every draw sets the same range again:
// the thumb is drawn again only when it would look different.
void Slider::setRange(double minimum, double maximum) {
  // The value is clamped into the new range before anything is compared, so narrowing the range
  // can move it silently; e.g. value 0.8 with a new range 0–0.5 becomes 0.5, and no event is sent.
  const double value = std::clamp(value_, minimum, maximum);
  if (minimum == minimum_ && maximum == maximum_ && value == value_) return;
  minimum_ = minimum;
  maximum_ = maximum;
  value_ = value;
  setNeedsDisplay();
}

void Slider::setMinimumTrackImage(Image image, ControlState state) {
  minimumTrackImages_[state] = std::move(image);
  setNeedsDisplay();
}

void Slider::setMaximumTrackImage(Image image, ControlState state) {
  maximumTrackImages_[state] = std::move(image);
  setNeedsDisplay();
}

void Slider::setThumbImage(Image image, ControlState state) {
  thumbImages_[state] = std::move(image);
  setNeedsDisplay();
}

Image Slider::minimumTrackImage(ControlState state) const { return imageFor(minimumTrackImages_, state); }
Image Slider::maximumTrackImage(ControlState state) const { return imageFor(maximumTrackImages_, state); }
Image Slider::thumbImage(ControlState state) const { return imageFor(thumbImages_, state); }

Image Slider::currentThumbImage() const {
  return thumbImage(draggingThumb_ ? ControlStates::highlighted : ControlStates::normal);
}

// --- Geometry ---

Size Slider::thumbSize() const {
  const Image thumb = currentThumbImage();
  return thumb.isEmpty() ? Size{kDefaultThumbDiameter, kDefaultThumbDiameter} : thumb.size();
}

// A range of zero width gives 0 instead of dividing by zero, so the thumb then sits at the track's
// start.
double Slider::fraction() const { return maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0; }

Rect Slider::trackRect() const {
  const Rect b = bounds();
  const Image track = minimumTrackImage(ControlStates::normal);
  // As high as the normal minimum-track image, or 4 without one, with the top rounded to a whole
  // point.
  const double height = track.isEmpty() ? kDefaultTrackHeight : track.size().height;
  return {b.minX(), std::round(b.midY() - height / 2), b.width(), height};
}

Rect Slider::thumbRect() const {
  const Rect track = trackRect();
  const Size size = thumbSize();
  // At the maximum, the thumb's right edge meets the track's end; e.g. a 200-wide track and a
  // 23-wide thumb leave 177 of travel, so 0.5 in a 0–1 range puts the left edge at 88.5.
  const double travel = std::max(0.0, track.width() - size.width);
  return {track.minX() + travel * fraction(), std::round(bounds().midY() - size.height / 2), size.width,
          size.height};
}

double Slider::valueForThumbCenter(double x) const {
  const Rect track = trackRect();
  const double width = thumbSize().width;
  // This inverts thumbRect, since x less half the thumb width is the left edge; e.g. track from 0,
  // 200 wide, thumb 23: x = 100 gives (100 − 11.5) / 177 = 0.5. A thumb at least as wide as the
  // track maps every x to the minimum.
  const double travel = track.width() - width;
  if (travel <= 0) return minimum_;
  const double share = std::clamp((x - width / 2 - track.minX()) / travel, 0.0, 1.0);
  return minimum_ + share * (maximum_ - minimum_);
}

// Keeps the current width and is at least 23 high, taller only for a taller thumb.
Size Slider::sizeThatFits(Size size) const { return {bounds().width(), std::max(thumbSize().height, 23.0)}; }

// --- Tracking ---

bool Slider::beginTracking(const Touch& touch, const Event&) {
  const graphics::Point point = touch.locationInView(this);
  const Rect thumb = thumbRect();
  const Rect grab = thumb.insetBy(-kThumbGrabMargin, -kThumbGrabMargin);
  // The second test covers the first: any touch whose x falls within the thumb widened by
  // kThumbGrabMargin grabs it, whatever its height.
  draggingThumb_ = grab.contains(point) || (point.x >= grab.minX() && point.x < grab.maxX());
  if (draggingThumb_) {
    // Keeping the finger's offset from the thumb centre stops the thumb from jumping to centre
    // itself under the finger once the drag starts.
    grabOffset_ = point.x - thumb.midX();
    valueAtGrab_ = value_;
    setNeedsDisplay();
  }
  // True even off the thumb, so tracking goes on and the touch still ends as touch-up-inside or
  // outside.
  return true;
}

bool Slider::continueTracking(const Touch& touch, const Event&) {
  if (draggingThumb_) changeValueByTouch(valueForThumbCenter(touch.locationInView(this).x - grabOffset_));
  return true;
}

void Slider::endTracking(const Touch& touch, const Event&) {
  if (!draggingThumb_) return;
  draggingThumb_ = false;
  setNeedsDisplay();
  // A non-continuous slider sends its single value-changed here, and only when the value differs
  // from the value at the grab.
  if (!continuous_ && value_ != valueAtGrab_) sendActionsForControlEvents(ControlEvent::valueChanged);
}

// A cancelled drag sends nothing, even for a non-continuous slider whose value has moved.
void Slider::cancelTracking(const Event&) {
  draggingThumb_ = false;
  setNeedsDisplay();
}

void Slider::changeValueByTouch(double value) {
  const double before = value_;
  setValue(value);
  // Only a change that survives clamping counts; a non-continuous slider leaves the event to
  // endTracking.
  if (value_ != before && continuous_) sendActionsForControlEvents(ControlEvent::valueChanged);
}

// --- Drawing ---

void Slider::drawTrack(graphics::Context& context, const Rect& track, double split) {
  const Image minimumImage = minimumTrackImage(state());
  const Image maximumImage = maximumTrackImage(state());
  // Each side is clipped at the thumb centre, while its image is drawn the whole track long, so
  // both rounded ends survive.
  const Rect left{track.minX(), track.minY(), split - track.minX(), track.height()};
  const Rect right{split, track.minY(), track.maxX() - split, track.height()};
  const double radius = track.height() / 2;
  context.save();
  context.clipToRect(left);
  if (!minimumImage.isEmpty()) context.drawImage(minimumImage, track);
  else context.fillRoundedRect(track, radius, Color::rgb(0.22, 0.47, 0.85));
  context.restore();
  context.save();
  context.clipToRect(right);
  if (!maximumImage.isEmpty()) context.drawImage(maximumImage, track);
  else context.fillRoundedRect(track, radius, Color::grey(0.78));
  context.restore();
}

void Slider::drawThumb(graphics::Context& context, const Rect& thumb) {
  const Image image = currentThumbImage();
  if (!image.isEmpty()) {
    context.drawImage(image, thumb.origin);
    return;
  }
  context.fillEllipse(thumb.offsetBy(0, 1).insetBy(0.5, 0.5));  // a shadow under the knob
  context.setFillColor(draggingThumb_ ? Color::grey(0.9) : Color::white());
  context.fillEllipse(thumb.insetBy(1, 1));
  context.setStrokeColor(Color::grey(0, 0.25));
  context.setLineWidth(0.5);
  context.strokeRoundedRect(thumb.insetBy(1, 1), (thumb.width() - 2) / 2);
}

void Slider::draw(graphics::Context& context, const Rect&) {
  // A disabled slider is drawn at half opacity.
  if (!isEnabled()) context.setAlpha(0.5);
  const Rect thumb = thumbRect();
  drawTrack(context, trackRect(), thumb.midX());
  // The shadow ellipse in drawThumb fills with this colour, so it must be set before drawThumb,
  // which then sets the knob's own colour.
  context.setFillColor(Color::grey(0, 0.18));
  drawThumb(context, thumb);
}

}  // namespace ui
