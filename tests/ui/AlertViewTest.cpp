/*
 * Checks AlertView shown on the fixture's window: which button index reaches onClicked and the
 * delegate, how buttons are laid out, the plain text input style, what happens when the delegate
 * or the last outside owner goes away, and that nothing shows without a key window. Presses are
 * taps at a button's centre, and settleMotion() lets the dismissal play out so the dismiss call
 * and the alert's removal can be checked. A last test drives TextField directly for its editing
 * and first-responder rules.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "tests/ui/ScreenTesting.h"

using namespace ui;
using graphics::Rect;

namespace {

// Records each callback as text in arrival order, so one comparison checks both which calls came
// and their order.
struct RecordingAlertDelegate : AlertViewDelegate {
  std::vector<std::string> calls;
  std::string fieldText;
  void clickedButtonAtIndex(AlertView& alert, int index) override {
    calls.push_back("clicked " + std::to_string(index));
    // Read at click time, before the alert closes; alerts without a text field leave fieldText
    // untouched.
    if (auto field = alert.textFieldAtIndex(0)) fieldText = field->text();
  }
  void didDismissWithButtonIndex(AlertView&, int index) override { calls.push_back("dismissed " + std::to_string(index)); }
};

class AlertViewTest : public uitest::ScreenFixture {
 protected:
  // A root controller is shown first; alerts are then expected to join the fixture's window as a
  // subview.
  AlertViewTest() {
    auto root = std::make_shared<ViewController>();
    show(root);
  }
  void press(const AlertView& alert, int index) {
    auto button = alert.buttonAtIndex(index);
    // A failed ASSERT here ends only this helper, not the calling test.
    ASSERT_NE(button, nullptr);
    // The button's bounds are converted with no target view, and the tap goes to the centre of the
    // result.
    const Rect frame = button->convertRectToView(button->bounds(), nullptr);
    tap({frame.midX(), frame.midY()});
  }
  std::shared_ptr<RecordingAlertDelegate> delegate = std::make_shared<RecordingAlertDelegate>();
};

TEST_F(AlertViewTest, TheDelegateLearnsTheIndexOfTheButtonPressed) {
  struct Case {
    std::string cancel;
    std::vector<std::string> others;
    int pressed;
    std::string title;
  };
  // Index 0 is the cancel button and the other titles follow from 1, so in a three-button alert
  // index 2 is the second other title. With an empty cancel title, index 0 is the first other
  // title.
  const std::vector<Case> cases{
      {"取消", {"确定"}, 0, "取消"},
      {"取消", {"确定"}, 1, "确定"},
      {"不再提示", {"赏个好评", "下次吧"}, 0, "不再提示"},
      {"不再提示", {"赏个好评", "下次吧"}, 2, "下次吧"},
      {"", {"Yes", "No"}, 0, "Yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    delegate->calls.clear();
    auto alert = std::make_shared<AlertView>("提示:", "message", delegate, c.cancel, c.others);
    int clicked = -1;
    // onClicked is checked alongside the delegate; both must see the same index.
    alert->onClicked = [&](AlertView&, int index) { clicked = index; };
    alert->show();
    ASSERT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->superview(), window.get());
    EXPECT_EQ(alert->buttonTitleAtIndex(c.pressed), c.title);
    press(*alert, c.pressed);
    EXPECT_EQ(clicked, c.pressed);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"clicked " + std::to_string(c.pressed)}));
    press(*alert, c.pressed);  // a second press while it fades changes nothing
    // Only after the fade has run does the delegate hear of the dismissal, with the pressed index.
    settleMotion();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"clicked " + std::to_string(c.pressed),
                                                         "dismissed " + std::to_string(c.pressed)}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(alert->superview(), nullptr);
  }
}

TEST_F(AlertViewTest, ButtonsSitSideBySideForTwoAndStackWithCancelLastForMore) {
  auto two = std::make_shared<AlertView>("t", "", delegate, "取消", std::vector<std::string>{"确定"});
  two->show();
  // With two buttons, cancel sits left of the other, on the same row.
  EXPECT_LT(two->buttonAtIndex(0)->frame().x(), two->buttonAtIndex(1)->frame().x());
  EXPECT_EQ(two->buttonAtIndex(0)->frame().y(), two->buttonAtIndex(1)->frame().y());
  // Dismissed without animation so it is gone before the next alert is shown.
  two->dismissWithClickedButtonIndex(0, false);

  auto three = std::make_shared<AlertView>("t", "m", delegate, "取消", std::vector<std::string>{"a", "b"});
  // One cancel and two others take indexes 0 to 2, so the added button gets 3.
  EXPECT_EQ(three->addButtonWithTitle("c"), 3);
  three->show();
  EXPECT_LT(three->buttonAtIndex(1)->frame().y(), three->buttonAtIndex(2)->frame().y());
  // With more than two, buttons stack top to bottom in index order, except cancel, which sits
  // below the last added button.
  EXPECT_GT(three->buttonAtIndex(0)->frame().y(), three->buttonAtIndex(3)->frame().y());
  EXPECT_EQ(three->cancelButtonIndex(), 0);
}

TEST_F(AlertViewTest, TypingGoesToTheAlertsTextField) {
  auto alert = std::make_shared<AlertView>("新建分类", "", delegate, "取消", std::vector<std::string>{"确定"});
  alert->setAlertViewStyle(AlertView::Style::plainTextInput);
  ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
  EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
  alert->show();
  // Showing an input-style alert gives its field the keyboard.
  auto focused = TextField::firstResponder();
  ASSERT_EQ(focused, alert->textFieldAtIndex(0));
  focused->insertText("武侠小");
  // Removes the last character "小", three UTF-8 bytes, leaving "武侠" for "说" to follow.
  focused->deleteBackward();
  focused->insertText("说");
  // Time is advanced before saving so the picture shows the alert after its show animation has had
  // time to play.
  world.advance(0.3);
  window->rootViewController()->view()->setBackgroundColor(graphics::Color::rgb(0.93, 0.90, 0.84));
  const auto path = std::filesystem::path(NOVELSHELF_BINARY_DIR) / "alert.png";
  ASSERT_TRUE(window->savePNG(path));
  press(*alert, 1);
  EXPECT_EQ(delegate->fieldText, "武侠说");
  // Closing the alert takes the keyboard from its field.
  EXPECT_EQ(TextField::firstResponder(), nullptr) << "the field lets go of the keyboard";
}

TEST_F(AlertViewTest, AGoneDelegateIsNotToldAndTheAlertStillCloses) {
  auto alert = std::make_shared<AlertView>("t", "m", delegate, "No", std::vector<std::string>{"Yes"});
  int clicked = -1;
  alert->onClicked = [&](AlertView&, int index) { clicked = index; };
  alert->show();
  // From here the delegate is gone, and only onClicked can observe the press.
  delegate.reset();
  std::weak_ptr<AlertView> weak = alert;
  alert.reset();  // the window holds it while shown
  ASSERT_FALSE(weak.expired());
  press(*weak.lock(), 1);
  settleMotion();
  EXPECT_EQ(clicked, 1);
  // Once the dismissal has settled, the window releases the alert, and with no other owner it is
  // destroyed.
  EXPECT_TRUE(weak.expired());
}

TEST_F(AlertViewTest, WithoutAKeyWindowNothingIsShown) {
  // With the shared application reset there is no key window, so show() has nowhere to put the
  // alert.
  Application::reset();
  auto alert = std::make_shared<AlertView>("t", "m", delegate, "OK");
  alert->show();
  EXPECT_FALSE(alert->isVisible());
}

TEST(TextField, TypingKeepsOneLineOfValidText) {
  testsupport::TestWorld world;
  auto field = std::make_shared<TextField>();
  int returns = 0, changes = 0;
  field->onReturn = [&](TextField&) { ++returns; };
  field->onTextChanged = [&](TextField&) { ++changes; };
  // The newline is not kept; it fires onReturn once.
  field->insertText("ab\n");
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(returns, 1);
  field->insertText(std::string("\xff") + "c");
  // "\xEF\xBF\xBD" is U+FFFD, the replacement character, put where the 0xFF byte was.
  EXPECT_EQ(field->text(), "ab\xEF\xBF\xBD" "c") << "ill-formed bytes are replaced";
  field->setText("e\xCC\x81");  // e and a combining accent: one character
  // The base letter and its combining accent go together in one backspace; a second backspace on
  // empty text does nothing.
  field->deleteBackward();
  EXPECT_EQ(field->text(), "");
  field->deleteBackward();
  EXPECT_EQ(field->text(), "");
  field->setText("one\ntwo");
  // setText turns a newline into a space instead of ending the line.
  EXPECT_EQ(field->text(), "one two");
  EXPECT_EQ(changes, 3);

  EXPECT_TRUE(field->becomeFirstResponder());
  auto other = std::make_shared<TextField>();
  other->becomeFirstResponder();
  EXPECT_FALSE(field->isFirstResponder());
  // Only one field holds first responder at a time: the newer one takes it from the older.
  EXPECT_EQ(TextField::firstResponder(), other);
  other.reset();
  // Destroying the holder leaves no first responder.
  EXPECT_EQ(TextField::firstResponder(), nullptr);
  TextField unshared;
  // A field not owned by a shared_ptr cannot become first responder.
  EXPECT_FALSE(unshared.becomeFirstResponder());
}

}  // namespace
