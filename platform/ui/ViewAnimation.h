#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TimingFunction.h"

namespace ui {

// The pace of a view animation; each is one of the platform's timing curves.
enum class AnimationCurve { easeInOut, easeIn, easeOut, linear };

TimingFunction timingFunctionFor(AnimationCurve curve);

struct AnimationOptions {
  // Seconds before the change starts to show; until then the old value shows.
  double delay = 0;
  AnimationCurve curve = AnimationCurve::easeInOut;
};

// Animates the changes that `changes` makes to views' centre, bounds, frame,
// transform, alpha, background colour and layer 3D transform. The model
// values change at once; the presented values move from what was shown to
// the new values. A change of a property that is animating already
// interrupts that animation at once, a delay notwithstanding, and starts from
// its presented value, which shows until the delay is over. The
// completion runs from the run loop once every change has ended, with
// finished = false when one was interrupted; with nothing to animate (or a
// duration of 0) it runs at the next turn, with finished = true.
void animate(double duration, const std::function<void()>& changes,
             std::function<void(bool finished)> completion = {});
void animate(double duration, const AnimationOptions& options, const std::function<void()>& changes,
             std::function<void(bool finished)> completion = {});

// Told when a named animation block has ended.
class AnimationDelegate {
 public:
  virtual ~AnimationDelegate() = default;
  virtual void animationDidStop(const std::string& name, bool finished) = 0;
};

// A named animation block: changes made to views between beginAnimations and
// commitAnimations animate as with animate(). Blocks nest; the settings
// apply to the innermost open block. Defaults: 0.2 s, ease-in-out, no delay.
void beginAnimations(const std::string& name);
void setAnimationDuration(double duration);
void setAnimationDelay(double delay);
void setAnimationCurve(AnimationCurve curve);
// Not owned: a delegate that has gone is not told.
void setAnimationDelegate(std::weak_ptr<AnimationDelegate> delegate);
void commitAnimations();

}  // namespace ui
