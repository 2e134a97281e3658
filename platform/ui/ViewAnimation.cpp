/*
 * Collects the property changes made while animation blocks are open, and turns each block, once
 * it closes, into property animations on the shared engine. animate() and beginAnimations() push
 * onto one stack of open blocks. willChange records, in the innermost block only, what a view
 * presented before its first change of each property. A closing block is popped and committed:
 * each recorded view still alive animates from that value to its model value at commit. All the
 * block's animations share one completion object.
 */
#include "platform/ui/ViewAnimation.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AnimationEngine.h"
#include "platform/ui/AnimationRecording.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// Kept by blocks opened with beginAnimations; animate() sets its own duration.
constexpr double kDefaultBlockDuration = 0.2;

// A property changed inside a block, with the value shown before the change.
struct RecordedChange {
  // Weak, so a view released before the block closes is skipped at commit rather than kept alive.
  std::weak_ptr<View> view;
  const View* address = nullptr;
  AnimatableProperty property = AnimatableProperty::alpha;
  AnimatedValue from;
};

struct AnimationBlock {
  std::string name;
  double duration = kDefaultBlockDuration;
  double delay = 0;
  AnimationCurve curve = AnimationCurve::easeInOut;
  std::function<void(bool)> completion;
  std::weak_ptr<AnimationDelegate> delegate;
  // Set by setAnimationDelegate even when the pointer given is empty, so blockCompletion then
  // still wraps the completion.
  bool hasDelegate = false;
  std::vector<RecordedChange> changes;
};

// Views live on the main thread, and so do the open blocks.
std::vector<AnimationBlock>& openBlocks() {
  // The back is the innermost open block, for animate() and beginAnimations() alike.
  static std::vector<AnimationBlock> blocks;
  return blocks;
}

AnimationBlock* innermostBlock() {
  auto& blocks = openBlocks();
  return blocks.empty() ? nullptr : &blocks.back();
}

std::function<void(bool)> blockCompletion(AnimationBlock& block) {
  if (!block.hasDelegate) return std::move(block.completion);
  // The caller's completion runs first; the delegate is locked only then, so one released
  // meanwhile is not told.
  return [delegate = block.delegate, name = block.name, completion = std::move(block.completion)](bool finished) {
    if (completion) completion(finished);
    if (auto strong = delegate.lock()) strong->animationDidStop(name, finished);
  };
}

void commit(AnimationBlock block) {
  auto completion = std::make_shared<AnimationCompletion>(blockCompletion(block));
  auto& engine = AnimationEngine::shared();
  // A negative delay counts as none: with a delay of -1 the changes start now.
  const double begin = foundation::RunLoop::main().now() + std::max(block.delay, 0.0);
  // Held while the changes are added, so that one ending at once does not
  // report the block before the rest have run.
  completion->animationAdded();
  // With a duration of 0 or less no animation is added, and only the hold taken above is released.
  if (block.duration > 0) {
    for (auto& change : block.changes) {
      const auto view = change.view.lock();
      if (!view) continue;
      // The end is the model value at commit, so of several changes in one block only the last
      // counts: alpha set to 0.5 then 0 animates from the value shown before the block to 0.
      AnimatedValue to = animation::modelValue(*view, change.property);
      if (!animation::canInterpolate(change.from, to)) continue;
      engine.addPropertyAnimation(*view, {change.property, std::move(change.from), std::move(to), begin,
                                          block.duration, timingFunctionFor(block.curve), completion});
    }
  }
  completion->animationEnded(true);
}

}  // namespace

TimingFunction timingFunctionFor(AnimationCurve curve) {
  switch (curve) {
    case AnimationCurve::easeInOut: return TimingFunction::easeInEaseOut();
    case AnimationCurve::easeIn: return TimingFunction::easeIn();
    case AnimationCurve::easeOut: return TimingFunction::easeOut();
    case AnimationCurve::linear: return TimingFunction::linear();
  }
  // Reached only by a value outside the four named curves.
  return TimingFunction::easeInEaseOut();
}

void animation::willChange(View& view, AnimatableProperty property) {
  AnimationBlock* block = innermostBlock();
  if (!block) return;
  const auto matches = [&](const RecordedChange& c) { return c.address == &view && c.property == property; };
  // Only a view's first change of a property in a block is recorded, so its start stays what
  // showed before the block changed it.
  if (std::any_of(block->changes.begin(), block->changes.end(), matches)) return;
  auto weak = view.weak_from_this();
  if (weak.expired()) return;  // being made, or not shared: shows its values at once
  // The start is the engine's presented value, so a property that is animating already starts from
  // where it shows now.
  block->changes.push_back({std::move(weak), &view, property, AnimationEngine::shared().presentedValue(view, property)});
}

void animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion) {
  animate(duration, AnimationOptions{}, changes, std::move(completion));
}

void animate(double duration, const AnimationOptions& options, const std::function<void()>& changes,
             std::function<void(bool)> completion) {
  AnimationBlock block;
  block.duration = duration;
  block.delay = options.delay;
  block.curve = options.curve;
  block.completion = std::move(completion);
  openBlocks().push_back(std::move(block));
  if (changes) changes();
  // Blocks opened inside `changes` push and pop above this one, so the back is this block again
  // once `changes` returns.
  AnimationBlock done = std::move(openBlocks().back());
  openBlocks().pop_back();
  commit(std::move(done));
}

void beginAnimations(const std::string& name) {
  AnimationBlock block;
  block.name = name;
  openBlocks().push_back(std::move(block));
}

void setAnimationDuration(double duration) {
  // Like the other setters here, does nothing when no block is open.
  if (AnimationBlock* block = innermostBlock()) block->duration = duration;
}

void setAnimationDelay(double delay) {
  if (AnimationBlock* block = innermostBlock()) block->delay = delay;
}

void setAnimationCurve(AnimationCurve curve) {
  if (AnimationBlock* block = innermostBlock()) block->curve = curve;
}

void setAnimationDelegate(std::weak_ptr<AnimationDelegate> delegate) {
  if (AnimationBlock* block = innermostBlock()) {
    block->delegate = std::move(delegate);
    block->hasDelegate = true;
  }
}

void commitAnimations() {
  if (openBlocks().empty()) {
    foundation::logWarning("commitAnimations without beginAnimations");
    return;
  }
  AnimationBlock block = std::move(openBlocks().back());
  openBlocks().pop_back();
  commit(std::move(block));
}

}  // namespace ui
