/*
 * Links views and gesture recognizers both ways: the view's list owns each recognizer and the
 * recognizer's view_ points back, and adding, removing and detaching keep the two in step.
 */
#include <algorithm>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer || recognizer->view_ == this) return;
  // The recognizer moves rather than being shared; the parameter still holds it while the old view
  // erases its entry.
  if (View* previous = recognizer->view_) previous->removeGestureRecognizer(recognizer.get());
  recognizer->view_ = this;
  gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  const auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                               [&](const auto& r) { return r.get() == recognizer; });
  if (it == gestureRecognizers_.end()) return;
  (*it)->view_ = nullptr;
  gestureRecognizers_.erase(it);
}

void View::detachGestureRecognizers() {
  // Clears only the back pointers; the list keeps its recognizers.
  for (auto& recognizer : gestureRecognizers_) recognizer->view_ = nullptr;
}

}  // namespace ui
