#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/TimingFunction.h"

namespace ui {

class View;

// What several property animations made together report when the last of
// them ends: finished is false when any of them was interrupted or its view
// went away. The callback runs from the run loop, never inside a setter.
class AnimationCompletion {
 public:
  explicit AnimationCompletion(std::function<void(bool finished)> callback) : callback_(std::move(callback)) {}
  void animationAdded() { ++pending_; }
  void animationEnded(bool finished);

 private:
  void report();

  std::function<void(bool)> callback_;
  int pending_ = 0;
  bool finished_ = true;
  bool reported_ = false;
};

// Runs every animation on the main run loop's clock. Model values are
// changed by their owners at once; the engine lays the presented values over
// them (each layer's PresentationOverrides) and clears them when an animation
// ends. One repeating 60 Hz timer drives it, and exists only while something
// animates, so a window host redraws only while isAnimating().
class AnimationEngine {
 public:
  static AnimationEngine& shared();

  // Whether any view that still exists has an animation.
  bool isAnimating() const;
  // Brings every presented value to the run loop's present time and ends what
  // is over; the timer calls it, and so does rendering, so that a frame shows
  // the values of the moment it is drawn.
  void update();

  // --- View animations (ui::animate and the named blocks) ---

  struct PropertyAnimation {
    AnimatableProperty property = AnimatableProperty::alpha;
    AnimatedValue from, to;
    double begin = 0;  // run loop time; presents `from` until then
    double duration = 0;
    TimingFunction timing;
    std::shared_ptr<AnimationCompletion> completion;
  };
  // Replaces (and reports as interrupted) a running animation of the same property.
  void addPropertyAnimation(View& view, PropertyAnimation animation);
  // The value presented now: an animation's, else the model's.
  AnimatedValue presentedValue(const View& view, AnimatableProperty property) const;

  // --- Layer animations by key (Layer::addAnimation) ---

  bool addAnimation(View& view, const BasicAnimation& animation, const std::string& key);
  bool addTransition(View& view, const Transition& transition, const std::string& key);
  void removeAnimation(View& view, const std::string& key);
  void removeAllAnimations(View& view);
  std::optional<BasicAnimation> animationForKey(const View& view, const std::string& key) const;
  std::vector<std::string> animationKeys(const View& view) const;

  // The interval of the driving timer.
  static constexpr double kFrameInterval = 1.0 / 60;

 private:
  AnimationEngine() = default;

  struct KeyedAnimation {
    std::string key;
    std::variant<BasicAnimation, Transition> animation;
    double begin = 0;
    std::shared_ptr<const graphics::Bitmap> snapshot;  // a transition's old rendering
  };
  struct Record {
    std::weak_ptr<View> view;
    std::vector<PropertyAnimation> properties;
    std::vector<KeyedAnimation> keyed;
    unsigned writtenFields = 0;  // the overrides this engine set at the last update
  };

  static std::shared_ptr<graphics::Bitmap> snapshotOf(View& view, graphics::Size size, View* leaving);
  Record* recordFor(View& view);
  const Record* findRecord(const View& view) const;
  // Presents the record's values at `now`, dropping what has ended; false
  // when nothing is left in it.
  bool present(View& view, Record& record, double now);
  void dropRecord(Record& record);
  void ensureTimer();

  std::unordered_map<const View*, Record> records_;
  std::shared_ptr<foundation::Timer> timer_;
};

}  // namespace ui
