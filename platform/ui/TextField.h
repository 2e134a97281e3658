#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/TextInputTarget.h"
#include "platform/ui/View.h"

namespace ui {

// One line of editable text. The focused field (first responder) receives
// what the user types: the host hands typed text to insertText() and the
// backspace key to deleteBackward() of TextField::firstResponder(). A tap
// on a field focuses it.
class TextField : public View, public TextInputTarget {
 public:
  static constexpr double kTextInset = 6;

  TextField();
  explicit TextField(const graphics::Rect& frame);
  ~TextField() override;

  const std::string& text() const { return text_; }
  // Invalid UTF-8 is repaired; line ends become spaces.
  void setText(std::string_view text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  const graphics::Font& font() const { return font_; }
  void setFont(graphics::Font font);
  graphics::Color textColor() const { return textColor_; }
  void setTextColor(graphics::Color color);

  // --- Focus ---
  // Takes the focus from any other field. False when the field is not held
  // by a std::shared_ptr, which focus needs.
  bool becomeFirstResponder();
  void resignFirstResponder();
  bool isFirstResponder() const;
  // The field that has the focus, if any.
  static std::shared_ptr<TextField> firstResponder();

  // --- Typing ---
  // Appends at the end; a line end is the return key instead.
  void insertText(std::string_view typed) override;
  // Removes the last character (a whole user-perceived character).
  void deleteBackward() override;

  std::function<void(TextField&)> onTextChanged;
  std::function<void(TextField&)> onReturn;

  // What the field shows: its text, or the placeholder while empty.
  std::string debugText() const override { return text_.empty() ? placeholder_ : text_; }
  void draw(graphics::Context& context, const graphics::Rect& rect) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  void textChanged();

  std::string text_;
  std::string placeholder_;
  graphics::Font font_ = graphics::Font::systemFont(15);
  graphics::Color textColor_ = graphics::Color::black();
};

}  // namespace ui
