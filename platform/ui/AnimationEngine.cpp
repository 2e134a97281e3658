/*
 * Keeps, per view, the animations running on it and writes their current values into the view's
 * layer presentation overrides, which lie over the model values. A record holds two kinds:
 * property animations from animation blocks, each with a shared completion, and keyed layer
 * animations (basic key-path animations and transitions) that are added, found and removed by key.
 * Every add goes through recordFor, which also starts the repeating timer. The timer's update
 * calls present on each record; present drops what has ended, writes the rest, clears overrides no
 * longer written and reports completions. Once no record is left, the timer stops.
 */
#include "platform/ui/AnimationEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

using graphics::AffineTransform;
using graphics::Point;

// Timer beats land on the clock's fractions of a second only up to rounding;
// an animation this close to its end has ended.
constexpr double kEndSlack = 1e-9;

// The bit in writtenFields that marks the transition override, next to the per-property bits from
// fieldOf.
constexpr unsigned kTransitionField = 1u << 6;

unsigned fieldOf(AnimatableProperty property) { return 1u << static_cast<unsigned>(property); }

constexpr AnimatableProperty kAllProperties[] = {AnimatableProperty::center,    AnimatableProperty::bounds,
                                                 AnimatableProperty::transform, AnimatableProperty::alpha,
                                                 AnimatableProperty::backgroundColor, AnimatableProperty::transform3D};

double now() { return foundation::RunLoop::main().now(); }

// Turns run-loop time into a fraction of the duration before timing. Example: begin 10, duration
// 0.5, time 10.25 gives elapsed 0.5, so the value is interpolate(from, to, timing.valueAt(0.5)).
AnimatedValue valueAt(const AnimationEngine::PropertyAnimation& animation, double time) {
  const double elapsed = (time - animation.begin) / animation.duration;
  return animation::interpolate(animation.from, animation.to, animation.timing.valueAt(elapsed));
}

// --- Basic animations ---

enum class KeyPath { rotation, scale, opacity, position, unknown };

// Only these five strings are accepted; "transform.rotation" and "transform.rotation.z" both mean
// a turn in the plane. Anything else gives unknown, and addAnimation refuses it.
KeyPath keyPathOf(const std::string& path) {
  if (path == "transform.rotation" || path == "transform.rotation.z") return KeyPath::rotation;
  if (path == "transform.scale") return KeyPath::scale;
  if (path == "opacity") return KeyPath::opacity;
  if (path == "position") return KeyPath::position;
  return KeyPath::unknown;
}

// A missing value always fits, because present fills it from the model. Position needs a Point and
// every other path needs a double, which is the pairing interpolate below relies on.
bool holdsRightType(KeyPath path, const std::optional<KeyPathValue>& value) {
  if (!value) return true;
  return path == KeyPath::position ? std::holds_alternative<Point>(*value) : std::holds_alternative<double>(*value);
}

// Used when fromValue or toValue is absent. Rotation and scale start from the identity (0 and 1)
// because they are composed onto the current transform, not read out of it.
KeyPathValue modelValueOf(KeyPath path, const View& view) {
  switch (path) {
    case KeyPath::rotation: return 0.0;
    case KeyPath::scale: return 1.0;
    case KeyPath::opacity: return view.alpha();
    case KeyPath::position: return view.center();
    case KeyPath::unknown: break;
  }
  return 0.0;
}

bool repeatsForever(const BasicAnimation& animation) { return std::isinf(animation.repeatCount); }

// One cycle is the duration, doubled when the animation reverses, and a repeat count of zero or
// less counts as one. Example: duration 0.5, autoreverses, repeatCount 3 gives 1 × 3 = 3 s.
double activeDuration(const BasicAnimation& animation) {
  const double cycle = animation.duration * (animation.autoreverses ? 2 : 1);
  const double count = animation.repeatCount > 0 ? animation.repeatCount : 1;
  return cycle * count;
}

// The fraction of the change shown `elapsed` seconds in: forwards, then
// backwards on the same curve when auto-reversing, once per repetition.
double basicFraction(const BasicAnimation& animation, double elapsed) {
  // A duration that is zero, negative or NaN, and any time before the start, both show the curve's
  // start value.
  if (!(animation.duration > 0) || elapsed <= 0) return animation.timingFunction.valueAt(0);
  const double cycle = animation.duration * (animation.autoreverses ? 2 : 1);
  // Example: duration 1, autoreverses, elapsed 1.5 gives cycle 2, local 1.5 and leg 1.5, which
  // folds to 0.5 on the way back. Without reversing, cycle is 1 and leg is 0.5 on the way forward.
  const double local = std::fmod(elapsed, cycle);
  double leg = local / animation.duration;
  if (leg > 1) leg = 2 - leg;
  return animation.timingFunction.valueAt(leg);
}

// Expects from and to to hold the same alternative; holdsRightType and modelValueOf keep them
// paired per key path.
KeyPathValue interpolate(const KeyPathValue& from, const KeyPathValue& to, double f) {
  if (const auto* a = std::get_if<double>(&from)) {
    const double b = std::get<double>(to);
    return *a + (b - *a) * f;
  }
  const Point a = std::get<Point>(from), b = std::get<Point>(to);
  return Point{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

}  // namespace

// --- Completion ---

void AnimationCompletion::animationEnded(bool finished) {
  // One interrupted member makes the whole group unfinished. Example: two animations, one replaced
  // early, report false.
  finished_ = finished_ && finished;
  if (--pending_ <= 0) report();
}

void AnimationCompletion::report() {
  // Reports at most once. Moving the callback out of the object releases it once it has been
  // posted.
  if (reported_) return;
  reported_ = true;
  if (!callback_) return;
  foundation::RunLoop::main().post([callback = std::move(callback_), finished = finished_] { callback(finished); });
}

// --- Engine ---

AnimationEngine& AnimationEngine::shared() {
  static AnimationEngine* engine = new AnimationEngine();  // lives as long as the main run loop
  return *engine;
}

bool AnimationEngine::isAnimating() const {
  // Records whose view has died still count as not animating, even before update has swept them
  // out.
  return std::any_of(records_.begin(), records_.end(), [](const auto& entry) { return !entry.second.view.expired(); });
}

void AnimationEngine::ensureTimer() {
  // Creates a new timer when none exists or the old one was invalidated. The timer repeats every
  // kFrameInterval.
  if (timer_ && timer_->isValid()) return;
  // The engine is never destroyed, so the timer may hold it.
  timer_ = foundation::RunLoop::main().scheduleTimer(kFrameInterval, true, [this](foundation::Timer&) { update(); });
}

void AnimationEngine::update() {
  const double time = now();
  for (auto it = records_.begin(); it != records_.end();) {
    const auto view = it->second.view.lock();
    // The view of this record has died, so its property animations are reported as unfinished; its
    // overrides died with it.
    if (!view) {
      dropRecord(it->second);
      it = records_.erase(it);
    } else if (!present(*view, it->second, time)) {
      it = records_.erase(it);
    } else {
      ++it;
    }
  }
  // Stopping the timer here is what lets isAnimating turn false and the host stop redrawing.
  if (records_.empty() && timer_) {
    timer_->invalidate();
    timer_.reset();
  }
}

// Records are keyed by raw address, with a weak pointer kept to tell a live view from a reused
// address. A view not owned by a shared_ptr has an expired weak_from_this and gets no record.
AnimationEngine::Record* AnimationEngine::recordFor(View& view) {
  auto weak = view.weak_from_this();
  if (weak.expired()) {
    foundation::logWarning("Animation: a view not held by a shared_ptr is not animated");
    return nullptr;
  }
  ensureTimer();
  if (auto it = records_.find(&view); it != records_.end()) {
    if (it->second.view.lock().get() == &view) return &it->second;
    // A view that died left its record at an address now reused.
    dropRecord(it->second);
    records_.erase(it);
  }
  Record& record = records_[&view];
  record.view = std::move(weak);
  return &record;
}

// Unlike recordFor, this never creates a record or starts the timer; a record left at a reused
// address reads as absent.
const AnimationEngine::Record* AnimationEngine::findRecord(const View& view) const {
  const auto it = records_.find(&view);
  if (it == records_.end() || it->second.view.lock().get() != &view) return nullptr;
  return &it->second;
}

// Keyed animations carry no completion, so they are cleared without a report. writtenFields is
// kept, so the next present still clears the overrides they set.
void AnimationEngine::dropRecord(Record& record) {
  for (auto& animation : record.properties) animation.completion->animationEnded(false);
  record.properties.clear();
  record.keyed.clear();
}

bool AnimationEngine::present(View& view, Record& record, double time) {
  PresentationOverrides& overrides = view.layer().presentation();
  unsigned written = 0;

  std::vector<std::shared_ptr<AnimationCompletion>> ended;
  // Ended animations are removed before anything is written, so their property is not written this
  // pass and falls to the stale clearing below.
  std::erase_if(record.properties, [&](const PropertyAnimation& animation) {
    if (time < animation.begin + animation.duration - kEndSlack) return false;
    ended.push_back(animation.completion);
    return true;
  });
  for (const auto& animation : record.properties) {
    animation::setPresented(overrides, animation.property, valueAt(animation, time));
    written |= fieldOf(animation.property);
  }

  // A basic animation whose repeatCount is infinite never ends here; it stays until it is removed
  // by key.
  std::erase_if(record.keyed, [&](const KeyedAnimation& keyed) {
    const double elapsed = time - keyed.begin;
    if (const auto* basic = std::get_if<BasicAnimation>(&keyed.animation)) {
      return !repeatsForever(*basic) && elapsed >= activeDuration(*basic) - kEndSlack;
    }
    return elapsed >= std::get<Transition>(keyed.animation).duration - kEndSlack;
  });
  for (const auto& keyed : record.keyed) {
    const double elapsed = time - keyed.begin;
    if (const auto* transition = std::get_if<Transition>(&keyed.animation)) {
      const double progress = transition->timingFunction.valueAt(elapsed / transition->duration);
      overrides.transition = TransitionPresentation{transition->type, transition->subtype, progress, keyed.snapshot};
      written |= kTransitionField;
      continue;
    }
    const auto& basic = std::get<BasicAnimation>(keyed.animation);
    const KeyPath path = keyPathOf(basic.keyPath);
    const KeyPathValue from = basic.fromValue.value_or(modelValueOf(path, view));
    const KeyPathValue to = basic.toValue.value_or(modelValueOf(path, view));
    const KeyPathValue value = interpolate(from, to, basicFraction(basic, elapsed));
    // A keyed rotation or scale composes on top of whatever transform was already written this
    // pass (a property animation, or an earlier keyed entry), else on the model transform. So the
    // order of keyed matters: rotation then scale stacks both.
    const AffineTransform base = (written & fieldOf(AnimatableProperty::transform)) ? *overrides.transform : view.transform();
    switch (path) {
      case KeyPath::rotation:
        overrides.transform = AffineTransform::rotation(std::get<double>(value)).concat(base);
        written |= fieldOf(AnimatableProperty::transform);
        break;
      case KeyPath::scale: {
        const double s = std::get<double>(value);
        overrides.transform = AffineTransform::scale(s, s).concat(base);
        written |= fieldOf(AnimatableProperty::transform);
        break;
      }
      case KeyPath::opacity:
        overrides.alpha = std::get<double>(value);
        written |= fieldOf(AnimatableProperty::alpha);
        break;
      case KeyPath::position:
        overrides.center = std::get<Point>(value);
        written |= fieldOf(AnimatableProperty::center);
        break;
      case KeyPath::unknown: break;
    }
  }

  // Fields written at the last update but not now go back to the model. Example: last time alpha
  // and center were written, now only center, so alpha's override is cleared.
  const unsigned stale = record.writtenFields & ~written;
  for (const AnimatableProperty property : kAllProperties) {
    if (stale & fieldOf(property)) animation::clearPresented(overrides, property);
  }
  if (stale & kTransitionField) overrides.transition.reset();
  record.writtenFields = written;

  // Completions are reported only after the overrides are consistent; each callback is posted to
  // the run loop anyway.
  for (const auto& completion : ended) completion->animationEnded(true);
  return !record.properties.empty() || !record.keyed.empty();
}

// --- View animations ---

void AnimationEngine::addPropertyAnimation(View& view, PropertyAnimation animation) {
  // The check also turns away NaN. Such an animation is dropped before its completion is counted.
  if (!(animation.duration > 0)) return;
  // A completion with no callback, so later code can always dereference it.
  if (!animation.completion) animation.completion = std::make_shared<AnimationCompletion>(nullptr);
  Record* record = recordFor(view);
  if (!record) return;
  // The running animation of the same property ends as interrupted before the new one is counted.
  std::erase_if(record->properties, [&](const PropertyAnimation& running) {
    if (running.property != animation.property) return false;
    running.completion->animationEnded(false);
    return true;
  });
  animation.completion->animationAdded();
  record->properties.push_back(std::move(animation));
  // Presents at once, so the overrides hold the new animation before the next timer beat.
  present(view, *record, now());
}

AnimatedValue AnimationEngine::presentedValue(const View& view, AnimatableProperty property) const {
  if (const Record* record = findRecord(view)) {
    for (const auto& animation : record->properties) {
      // Reads the value at the current time directly; nothing is dropped or written.
      if (animation.property == property) return valueAt(animation, now());
    }
  }
  return animation::modelValue(view, property);
}

// --- Keyed layer animations ---

bool AnimationEngine::addAnimation(View& view, const BasicAnimation& animation, const std::string& key) {
  const KeyPath path = keyPathOf(animation.keyPath);
  if (path == KeyPath::unknown) {
    foundation::logWarning("Animation: the key path " + animation.keyPath + " cannot be animated");
    return false;
  }
  if (!holdsRightType(path, animation.fromValue) || !holdsRightType(path, animation.toValue)) {
    foundation::logWarning("Animation: the values do not suit the key path " + animation.keyPath);
    return false;
  }
  Record* record = recordFor(view);
  if (!record) return false;
  // An empty key never replaces anything. Such an animation cannot be removed by key and is absent
  // from animationKeys, so it runs until it ends or removeAllAnimations.
  if (!key.empty()) std::erase_if(record->keyed, [&](const KeyedAnimation& k) { return k.key == key; });
  // Appended, so it applies after earlier keyed entries when transforms are composed.
  record->keyed.push_back({key, animation, now(), nullptr});
  present(view, *record, now());
  return true;
}

// The view's rendering of this moment. Made in the surface of a view that
// leaves with the change when that surface is what covers the view beneath
// everything else; the leaving view lets go of it and draws again if it shows.
std::shared_ptr<graphics::Bitmap> AnimationEngine::snapshotOf(View& view, graphics::Size size, View* leaving) {
  if (leaving && leaving->layer().backing()) {
    // If drawing over the cover fails, control falls through to a fresh bitmap of the view's own.
    graphics::Bitmap canvas = *leaving->layer().backing();  // shares the pixels
    bool drawn = false;
    {
      graphics::Context context(canvas);
      drawn = compositor::drawContentsOverCover(context, view, *leaving);
    }
    if (drawn) {
      leaving->layer().releaseBacking();
      return std::make_shared<graphics::Bitmap>(std::move(canvas));
    }
  }
  const Window* window = view.window();
  // Uses the window's scale, or 2 when the view has no window.
  auto snapshot = std::make_shared<graphics::Bitmap>(size, window ? window->scale() : 2.0);
  graphics::Context context(*snapshot);
  compositor::drawContents(context, view);
  return snapshot;
}

bool AnimationEngine::addTransition(View& view, const Transition& transition, const std::string& key) {
  if (!(transition.duration > 0)) return false;
  Record* record = recordFor(view);
  if (!record) return false;
  // The old content is what shows now, a running transition included.
  present(view, *record, now());
  // An empty size gives no snapshot, so the transition carries a null one.
  const graphics::Size size = view.presentationState().bounds.size;
  std::shared_ptr<graphics::Bitmap> snapshot;
  if (!size.isEmpty()) snapshot = snapshotOf(view, size, transition.reusesSurfaceOf);
  // With no key, transitions share one slot, so a new one replaces the running one.
  const std::string& slot = key.empty() ? std::string(Layer::kTransitionKey) : key;
  std::erase_if(record->keyed, [&](const KeyedAnimation& k) { return k.key == slot; });
  Transition kept = transition;
  kept.reusesSurfaceOf = nullptr;  // not to be read after this call
  record->keyed.push_back({slot, kept, now(), std::move(snapshot)});
  present(view, *record, now());
  return true;
}

void AnimationEngine::removeAnimation(View& view, const std::string& key) {
  const auto it = records_.find(&view);
  // findRecord makes sure the record belongs to this view and not to a dead one at the same
  // address. An empty key matches nothing.
  if (it == records_.end() || findRecord(view) == nullptr || key.empty()) return;
  std::erase_if(it->second.keyed, [&](const KeyedAnimation& k) { return k.key == key; });
  // The record goes once nothing is left; present has already cleared its overrides.
  if (!present(view, it->second, now())) records_.erase(it);
}

void AnimationEngine::removeAllAnimations(View& view) {
  const auto it = records_.find(&view);
  if (it == records_.end() || findRecord(view) == nullptr) return;
  // dropRecord keeps writtenFields, so the present that follows clears every override this engine
  // had set.
  dropRecord(it->second);
  present(view, it->second, now());
  records_.erase(it);
}

std::optional<BasicAnimation> AnimationEngine::animationForKey(const View& view, const std::string& key) const {
  const Record* record = findRecord(view);
  if (!record || key.empty()) return std::nullopt;
  for (const auto& keyed : record->keyed) {
    if (keyed.key != key) continue;
    // Only basic animations are returned, as copies; a transition under this key yields nullopt.
    if (const auto* basic = std::get_if<BasicAnimation>(&keyed.animation)) return *basic;
  }
  return std::nullopt;
}

std::vector<std::string> AnimationEngine::animationKeys(const View& view) const {
  std::vector<std::string> keys;
  if (const Record* record = findRecord(view)) {
    for (const auto& keyed : record->keyed) {
      // Keys come in the order they were added.
      if (!keyed.key.empty()) keys.push_back(keyed.key);
    }
  }
  return keys;
}

}  // namespace ui
