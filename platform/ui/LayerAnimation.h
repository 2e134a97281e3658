#pragma once
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/TimingFunction.h"

namespace ui {

class View;

// A number (angle in radians, scale factor, opacity) or a point (position).
using KeyPathValue = std::variant<double, graphics::Point>;

// An animation of one key path of a layer between two values, added to a
// layer under a key. The key paths understood: "transform.rotation" (and
// "transform.rotation.z"), "transform.scale", "opacity" and "position". A
// rotation or scale is shown within the layer's own transform; opacity and
// position show in place of the view's alpha and centre. A missing value
// stands for the model's (no rotation, scale 1, the alpha, the centre).
struct BasicAnimation {
  // Repeats without end.
  static constexpr float kRepeatForever = HUGE_VALF;

  std::string keyPath;
  std::optional<KeyPathValue> fromValue;
  std::optional<KeyPathValue> toValue;
  double duration = 0.25;
  // Plays forwards then backwards in each repetition.
  bool autoreverses = false;
  // Number of repetitions, fractions allowed; 0 plays once.
  float repeatCount = 0;
  TimingFunction timingFunction = TimingFunction::linear();

  static BasicAnimation withKeyPath(std::string keyPath) {
    BasicAnimation animation;
    animation.keyPath = std::move(keyPath);
    return animation;
  }
};

enum class TransitionType {
  fade,    // the new content dissolves in over the old
  moveIn,  // the new content slides in over the old
  push,    // the new content pushes the old out
  reveal,  // the old content slides out, uncovering the new beneath
};

// The side the motion comes from: from the right, content moves leftwards.
enum class TransitionSubtype { fromRight, fromLeft, fromTop, fromBottom };

// A change of a layer's whole content shown from a snapshot: when added, the
// layer's current rendering is kept, and for the duration the old and the
// live content are drawn combined as the type says.
struct Transition {
  TransitionType type = TransitionType::fade;
  TransitionSubtype subtype = TransitionSubtype::fromLeft;
  double duration = 0.25;
  TimingFunction timingFunction = TimingFunction::linear();
  // A view leaving with this change (a page turned away): when its drawn
  // surface covers the layer's whole content, the snapshot is made in that
  // surface instead of a new one, and the view draws again if it shows.
  // Read only while the transition is added.
  View* reusesSurfaceOf = nullptr;
};

// A running transition as compositing shows it.
struct TransitionPresentation {
  TransitionType type = TransitionType::fade;
  TransitionSubtype subtype = TransitionSubtype::fromLeft;
  // Eased, 0..1.
  double progress = 0;
  // The layer's rendering when the transition was added, at the window's scale.
  std::shared_ptr<const graphics::Bitmap> snapshot;
};

}  // namespace ui
