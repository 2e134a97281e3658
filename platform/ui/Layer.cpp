/*
 * Gives a view's layer the behaviour that depends on its owning view: opacity reads and writes the
 * view's alpha, and every animation call goes to the shared AnimationEngine with the owner as its
 * target. Without an owner, reads give defaults (opacity 1, no animation, no keys) and writes are
 * dropped, except setTransform3D, which still stores its value.
 */
#include "platform/ui/Layer.h"

#include "platform/ui/AnimationEngine.h"
#include "platform/ui/AnimationRecording.h"
#include "platform/ui/View.h"

namespace ui {

double Layer::opacity() const { return owner_ ? owner_->alpha() : 1; }

void Layer::setOpacity(double opacity) {
  if (owner_) owner_->setAlpha(opacity);
}

void Layer::setTransform3D(const graphics::Transform3D& transform) {
  // Called while transform3D_ still holds the old value, before the assignment below.
  if (owner_) animation::willChange(*owner_, AnimatableProperty::transform3D);
  transform3D_ = transform;
}

void Layer::addAnimation(const BasicAnimation& animation, const std::string& key) {
  if (owner_) AnimationEngine::shared().addAnimation(*owner_, animation, key);
}

void Layer::addAnimation(const Transition& transition, const std::string& key) {
  if (owner_) AnimationEngine::shared().addTransition(*owner_, transition, key);
}

void Layer::removeAnimationForKey(const std::string& key) {
  if (owner_) AnimationEngine::shared().removeAnimation(*owner_, key);
}

void Layer::removeAllAnimations() {
  if (owner_) AnimationEngine::shared().removeAllAnimations(*owner_);
}

std::optional<BasicAnimation> Layer::animationForKey(const std::string& key) const {
  return owner_ ? AnimationEngine::shared().animationForKey(*owner_, key) : std::nullopt;
}

std::vector<std::string> Layer::animationKeys() const {
  return owner_ ? AnimationEngine::shared().animationKeys(*owner_) : std::vector<std::string>{};
}

}  // namespace ui
