/*
 * Holds a single line of text that the user edits by typing at its end, and draws it in a rounded
 * box with a caret while it has the focus. The focus lives in one file-wide weak pointer.
 * becomeFirstResponder sets it and copies the field into TextInputTarget's slot, so the hosts
 * route typing here. Setters clean the text and redraw without notifying, while insertText and
 * deleteBackward go through textChanged, which redraws and then calls onTextChanged.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextLines.h"

namespace ui {

using graphics::Color;
using graphics::Rect;

namespace {

const Color kBorder = Color::grey(0.72);
const Color kPlaceholder = Color::grey(0.7);
const Color kCaret = Color::rgb(0.0, 0.48, 1.0);

// Weak, so a destroyed field simply stops being the focused one; the static is constructed on
// first use.
std::weak_ptr<TextField>& focusedField() {
  static std::weak_ptr<TextField> field;
  return field;
}

// Repairs invalid UTF-8, then turns each CR and LF into a space, so a CRLF pair becomes two
// spaces.
std::string oneLine(std::string_view text) {
  std::string line = foundation::text::sanitizeUtf8(text);
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

}  // namespace

TextField::TextField() : TextField(Rect{0, 0, 200, 30}) {}

TextField::TextField(const Rect& frame) : View(frame) {}

TextField::~TextField() = default;

void TextField::setText(std::string_view text) {
  std::string line = oneLine(text);
  // Setting the same text again causes no redraw.
  if (line == text_) return;
  text_ = std::move(line);
  setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
  placeholder_ = oneLine(placeholder);
  setNeedsDisplay();
}

void TextField::setFont(graphics::Font font) {
  font_ = std::move(font);
  setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
  textColor_ = color;
  setNeedsDisplay();
}

bool TextField::becomeFirstResponder() {
  // weak_from_this is empty when no std::shared_ptr owns the field, and then the method returns
  // false without taking the focus.
  auto self = std::static_pointer_cast<TextField>(weak_from_this().lock());
  if (!self) return false;
  auto previous = focusedField().lock();
  if (previous == self) return true;
  focusedField() = self;
  // The hosts send typing to the focused text input target.
  TextInputTarget::setFocused(self);
  // The previous field redraws so that it loses its caret.
  if (previous) previous->setNeedsDisplay();
  setNeedsDisplay();
  return true;
}

void TextField::resignFirstResponder() {
  if (!isFirstResponder()) return;
  focusedField().reset();
  // Clears the shared input slot only if it still points at this field.
  TextInputTarget::resignFocus(this);
  setNeedsDisplay();
}

bool TextField::isFirstResponder() const { return focusedField().lock().get() == this; }

std::shared_ptr<TextField> TextField::firstResponder() { return focusedField().lock(); }

void TextField::insertText(std::string_view typed) {
  const std::string clean = foundation::text::sanitizeUtf8(typed);
  std::string added;
  bool returned = false;
  // Line ends are kept out of the text and only record that return was pressed: typing "ab\ncd"
  // appends "abcd" and then calls onReturn once.
  for (char c : clean) {
    if (c == '\n' || c == '\r') returned = true;
    else added += c;
  }
  if (!added.empty()) {
    text_ += added;
    textChanged();
  }
  // onReturn runs only after the appended text has been applied and reported through textChanged.
  if (returned && onReturn) onReturn(*this);
}

void TextField::deleteBackward() {
  if (text_.empty()) return;
  // For "ab", with boundaries 0, 1, 2, the cut falls at 1 and only "b" is erased; fewer than two
  // boundaries clear the whole text.
  const auto boundaries = graphics::characterBoundaries(text_);
  // The last boundary before the end starts the last character.
  const std::size_t cut = boundaries.size() >= 2 ? boundaries[boundaries.size() - 2] : 0;
  text_.erase(cut);
  textChanged();
}

void TextField::textChanged() {
  setNeedsDisplay();
  if (onTextChanged) onTextChanged(*this);
}

void TextField::draw(graphics::Context& context, const Rect& rect) {
  // Insetting by half a point keeps the 1-point stroke inside rect.
  context.fillRoundedRect(rect.insetBy(0.5, 0.5), 5, Color::white());
  context.setStrokeColor(kBorder);
  context.setLineWidth(1);
  context.strokeRoundedRect(rect.insetBy(0.5, 0.5), 5);

  const Rect inner = rect.insetBy(kTextInset, 0);
  const bool showsPlaceholder = text_.empty();
  const std::string& shown = showsPlaceholder ? placeholder_ : text_;
  const double lineHeight = font_.lineHeight();
  const double top = rect.midY() - lineHeight / 2;
  // x keeps 2 points between the text's end and the inner right edge. For a 200-wide rect (inner 6
  // to 194) and text 250 wide, x is -58, the text ends at 192 and the caret starts at 193.
  const double width = shown.empty() ? 0 : font_.measure(shown).width;
  // The end of a long text stays in sight, where the typing is.
  const double x = showsPlaceholder ? inner.minX() : std::min(inner.minX(), inner.maxX() - 2 - width);
  context.save();
  context.clipToRect(inner);
  if (!shown.empty()) {
    graphics::drawTextLine(context, shown, font_, showsPlaceholder ? kPlaceholder : textColor_, {x, top});
  }
  if (isFirstResponder()) {
    const double caretX = showsPlaceholder ? inner.minX() : x + width + 1;
    context.fillRect({caretX, top, 2, lineHeight}, kCaret);
  }
  context.restore();
}

void TextField::touchesEnded(const TouchSet& touches, const Event&) {
  // Only single-finger taps take the focus.
  if (touches.size() == 1) becomeFirstResponder();
}

}  // namespace ui
