#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace ui {

// What receives typed text: the text field being edited. The hosts send the
// keyboard's and the input method's text to the one focused target; a field
// takes the focus when editing begins and gives it up when editing ends.
class TextInputTarget {
 public:
  virtual ~TextInputTarget() = default;

  // Committed text (UTF-8), inserted at the caret. A newline comes as "\n".
  virtual void insertText(std::string_view text) = 0;
  // Deletes the character before the caret.
  virtual void deleteBackward() = 0;
  // The input method's text still being composed (pinyin before a choice);
  // empty when composition ends. Shown at the caret, not yet part of the text.
  virtual void setMarkedText(const std::string& text) {}

  // The target typing goes to, if any. Held weakly: a field that goes away
  // simply stops receiving text.
  static std::shared_ptr<TextInputTarget> focused();
  static void setFocused(const std::shared_ptr<TextInputTarget>& target);
  // Drops the focus if `target` holds it (a field ending its editing).
  static void resignFocus(const TextInputTarget* target);
};

}  // namespace ui
