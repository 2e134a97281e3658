/*
 * Keeps the one focused input target in a weak function-local slot. setFocused replaces it,
 * resignFocus empties it only for its holder, and focused() gives null once the target is gone.
 */
#include "platform/ui/TextInputTarget.h"

namespace ui {
namespace {

// Main thread only, like every view.
std::weak_ptr<TextInputTarget>& focusSlot() {
  static std::weak_ptr<TextInputTarget> slot;
  return slot;
}

}  // namespace

std::shared_ptr<TextInputTarget> TextInputTarget::focused() { return focusSlot().lock(); }

void TextInputTarget::setFocused(const std::shared_ptr<TextInputTarget>& target) { focusSlot() = target; }

void TextInputTarget::resignFocus(const TextInputTarget* target) {
  if (focused().get() == target) focusSlot().reset();
}

}  // namespace ui
