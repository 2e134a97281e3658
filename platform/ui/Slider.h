#pragma once
#include <map>

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

namespace ui {

// A value between a minimum and a maximum, chosen by dragging a thumb along a
// track. The value is clamped whenever it or a bound is set, so the order of
// setting matters: a value set above the maximum stays at that maximum when
// the maximum is raised afterwards. Setting it in code sends no event; values
// that are not finite numbers are ignored.
//
// Touching the thumb (or near it) grabs it; the value then follows the
// finger along the track, wherever the finger goes, keeping the point where
// the thumb was grabbed under the finger. A touch on the track away from the
// thumb moves nothing but still ends as touch-up-inside or outside. While the
// thumb is dragged, value-changed is sent at each change (continuous, the
// default) or once at the end.
//
// Look: the minimum track image fills the track up to the thumb's centre,
// the maximum track image from there on (each drawn the whole track long and
// cut, so both ends keep their caps), and the thumb image on top; without
// images a plain track and a round thumb are drawn.
class Slider : public Control {
 public:
  // How far beside the thumb a touch still grabs it.
  static constexpr double kThumbGrabMargin = 12;

  Slider();
  explicit Slider(const graphics::Rect& frame);

  double value() const { return value_; }
  void setValue(double value);
  double minimumValue() const { return minimum_; }
  // A minimum above the maximum raises the maximum with it.
  void setMinimumValue(double minimum);
  double maximumValue() const { return maximum_; }
  // A maximum below the minimum lowers the minimum with it.
  void setMaximumValue(double maximum);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  // Per state (normal or highlighted); a state given none uses the normal one.
  void setMinimumTrackImage(graphics::Image image, ControlState state = ControlStates::normal);
  void setMaximumTrackImage(graphics::Image image, ControlState state = ControlStates::normal);
  void setThumbImage(graphics::Image image, ControlState state = ControlStates::normal);
  graphics::Image minimumTrackImage(ControlState state) const;
  graphics::Image maximumTrackImage(ControlState state) const;
  graphics::Image thumbImage(ControlState state) const;
  // The thumb image showing now: the highlighted one while the thumb is dragged.
  graphics::Image currentThumbImage() const;

  // Geometry in bounds coordinates.
  graphics::Rect trackRect() const;
  graphics::Rect thumbRect() const;
  // The value whose thumb centre lies at x.
  double valueForThumbCenter(double x) const;

  graphics::Size sizeThatFits(graphics::Size size) const override;
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 protected:
  bool beginTracking(const Touch& touch, const Event& event) override;
  bool continueTracking(const Touch& touch, const Event& event) override;
  void endTracking(const Touch& touch, const Event& event) override;
  void cancelTracking(const Event& event) override;

 private:
  graphics::Size thumbSize() const;
  double fraction() const;
  void setRange(double minimum, double maximum);
  void changeValueByTouch(double value);
  void drawTrack(graphics::Context& context, const graphics::Rect& track, double split);
  void drawThumb(graphics::Context& context, const graphics::Rect& thumb);

  double value_ = 0;
  double minimum_ = 0;
  double maximum_ = 1;
  bool continuous_ = true;
  std::map<ControlState, graphics::Image> minimumTrackImages_;
  std::map<ControlState, graphics::Image> maximumTrackImages_;
  std::map<ControlState, graphics::Image> thumbImages_;

  bool draggingThumb_ = false;
  double grabOffset_ = 0;
  double valueAtGrab_ = 0;
};

}  // namespace ui
