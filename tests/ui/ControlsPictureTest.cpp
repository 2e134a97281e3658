/*
 * Renders a sample screen of buttons, sliders, labels, a text view, an activity indicator and
 * toolbars into a PNG in the build folder for a person to look at. Each control is configured
 * through its setters and added to a root view on a 320x480 window; the picture is not compared
 * with a reference. The test only asserts that the PNG was written, that a render is 640 pixels
 * wide at the window's scale 2, and that the slider's thumb covers the background where it sits.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Color;
using graphics::Font;
using graphics::Image;
using graphics::Rect;

namespace {

// Small grey caption that heads each section of the picture.
std::shared_ptr<Label> caption(const std::string& text, Rect frame) {
  auto label = std::make_shared<Label>(frame);
  label->setText(text);
  label->setFont(Font::systemFont(11));
  label->setTextColor(Color::grey(0.4));
  return label;
}

std::shared_ptr<Button> listButton(const std::string& title, Rect frame) {
  const Image background = Image::named("bookmarklistbtn_bg.png");
  auto button = std::make_shared<Button>(frame);
  // The caps are half the image's width and height, so the image is cut at its middle when
  // stretched to the button's frame.
  button->setBackgroundImage(background.stretchable(int(background.size().width / 2), int(background.size().height / 2)));
  button->setTitle(title);
  button->setTitleColor(Color::darkGray());
  button->titleLabel()->setFont(Font::systemFont(12));
  return button;
}

}  // namespace

// Draws the controls in their states into the build folder, to be looked at.
TEST(ControlsPicture, ButtonsSliderLabelsAndToolbar) {
  testsupport::TestWorld world;
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->setBackgroundColor(Color::rgb(0.96, 0.94, 0.90));
  auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
  window->setRootView(root);

  root->addSubview(caption("Buttons: normal, highlighted, disabled, selected", Rect(12, 10, 296, 16)));
  const char* titles[] = {"书签", "目录", "关闭", "已选"};
  for (int i = 0; i < 4; ++i) {
    // Buttons sit 75 points apart, at x 12, 87, 162 and 237; the index picks the state each shows:
    // normal, highlighted, disabled, selected.
    auto button = listButton(titles[i], Rect(12 + i * 75, 30, 68, 30));
    if (i == 1) button->setHighlighted(true);
    if (i == 2) button->setEnabled(false);
    if (i == 3) {
      // The selected button gets its own title colour for the selected state, so the selected
      // state is visible in its title.
      button->setTitleColor(Color::rgb(0.55, 0.27, 0.07), ControlStates::selected);
      button->setSelected(true);
    }
    root->addSubview(button);
  }

  root->addSubview(caption("Slider with track images and thumb", Rect(12, 72, 296, 16)));
  auto slider = std::make_shared<Slider>(Rect(12, 90, 296, 34));
  slider->setMinimumTrackImage(Image::named("slider_left.png").stretchable(10, 0));
  slider->setMaximumTrackImage(Image::named("slider_right.png").stretchable(10, 0));
  slider->setThumbImage(Image::named("slider_new.png"));
  // The same thumb image is set for the highlighted state as well.
  slider->setThumbImage(Image::named("slider_new.png"), ControlStates::highlighted);
  slider->setMinimumValue(1);
  slider->setMaximumValue(24);
  // Range 1..24 with value 9 puts the thumb about a third along the track, (9 - 1) / (24 - 1) ≈
  // 0.35.
  slider->setValue(9);
  root->addSubview(slider);
  auto plainSlider = std::make_shared<Slider>(Rect(12, 126, 296, 30));
  plainSlider->setValue(0.7);
  root->addSubview(plainSlider);

  root->addSubview(caption("Labels: tail, middle, head, two lines, shrunk", Rect(12, 166, 296, 16)));
  const std::string title = "第十二章 风起青萍之末，浪成微澜之间，一夜北风紧";
  // One label per truncation mode, each with the same long title, stacked 24 points apart from y
  // 186.
  const LineBreakMode modes[] = {LineBreakMode::tailTruncation, LineBreakMode::middleTruncation,
                                 LineBreakMode::headTruncation};
  for (int i = 0; i < 3; ++i) {
    auto label = std::make_shared<Label>(Rect(12, 186 + i * 24, 200, 22));
    label->setFont(Font::named("FZLanTingHeiS-R-GB", 15));
    label->setTextColor(Color::darkGray());
    label->setLineBreakMode(modes[i]);
    label->setText(title);
    label->setBackgroundColor(Color::white().withAlpha(0.6));
    root->addSubview(label);
  }
  auto twoLines = std::make_shared<Label>(Rect(12, 260, 200, 44));
  twoLines->setFont(Font::named("FZLanTingHeiS-R-GB", 15));
  twoLines->setNumberOfLines(2);
  // The doubled title overflows two lines, so the second line shows the truncation.
  twoLines->setText(title + title);
  twoLines->setBackgroundColor(Color::white().withAlpha(0.6));
  root->addSubview(twoLines);
  auto shrunk = std::make_shared<Label>(Rect(12, 306, 200, 22));
  shrunk->setFont(Font::named("FZLanTingHeiS-R-GB", 15));
  // The text is to shrink its font to fit the 200-point width rather than being truncated.
  shrunk->setAdjustsFontSizeToFitWidth(true);
  shrunk->setTextAlignment(TextAlignment::center);
  shrunk->setText("第十二章 风起青萍之末，浪成微澜");
  shrunk->setTextColor(Color::rgb(0.55, 0.27, 0.07));
  shrunk->setBackgroundColor(Color::white().withAlpha(0.6));
  root->addSubview(shrunk);

  auto bubble = std::make_shared<TextView>(Rect(230, 196, 72, 38));
  bubble->setFont(Font::systemFont(17));
  bubble->setBackgroundColor(Color::black());
  bubble->setTextColor(Color::white());
  bubble->setTextAlignment(TextAlignment::center);
  bubble->layer().setCornerRadius(5);
  bubble->setClipsToBounds(true);
  bubble->setText("9/24");
  root->addSubview(bubble);
  auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicator::Style::gray);
  spinner->setCenter({266, 290});
  spinner->startAnimating();
  root->addSubview(spinner);

  auto toolbar = std::make_shared<Toolbar>(Rect(0, 436, 320, 44));
  toolbar->setBackgroundImage(Image::named("toolbarbackground.png"));
  auto fontSmaller = BarButtonItem::withTitle("A-", BarButtonItem::Style::bordered);
  auto fontLarger = BarButtonItem::withTitle("A+", BarButtonItem::Style::bordered);
  // The flexible space takes the free width, pushing the items after it toward the right end of
  // the bar.
  toolbar->setItems({BarButtonItem::withTitle("书架", BarButtonItem::Style::bordered), BarButtonItem::flexibleSpace(),
                     fontSmaller, fontLarger, BarButtonItem::withTitle("目录"), BarButtonItem::withTitle("书签")});
  root->addSubview(toolbar);
  auto defaultBar = std::make_shared<Toolbar>(Rect(0, 388, 320, 44));
  // A bar with no background image, showing the done style at the right after the flexible space.
  defaultBar->setItems({BarButtonItem::flexibleSpace(), BarButtonItem::withTitle("完成", BarButtonItem::Style::done)});
  root->addSubview(defaultBar);

  // The build folder comes from a compile-time definition, so the file lands beside the build's
  // outputs.
  const auto path = std::filesystem::path(NOVELSHELF_BINARY_DIR) / "controls.png";
  ASSERT_TRUE(window->savePNG(path));
  EXPECT_TRUE(std::filesystem::exists(path));
  const auto bitmap = window->render();
  EXPECT_EQ(bitmap.pixelWidth(), 640);
  // The thumb sits over the track at the value's place: not the bare background there.
  const Rect thumb = slider->convertRectToView(slider->thumbRect(), nullptr);
  EXPECT_NE(bitmap.colorAt(thumb.center()), window->backgroundColor().color());
}
