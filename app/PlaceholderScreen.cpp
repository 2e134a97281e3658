/*
 * Builds a full-screen view in a paper colour with two centred lines: the title set in the
 * constructor and the note. The title box ends 12 points above the screen's middle and the note
 * starts at it. For a 480-high screen the middle is 240, the title spans 200 to 228 and the note
 * 240 to 260.
 */
#include "app/PlaceholderScreen.h"

#include "app/PlaceholderText.h"
#include "platform/foundation/Device.h"
#include "platform/graphics/Font.h"

namespace {
const graphics::Color kPaper = graphics::Color::rgb(0.95, 0.93, 0.88);
}  // namespace

PlaceholderScreen::PlaceholderScreen(std::string title, std::string note) : note_(std::move(note)) {
  // The title is kept by the base controller, and loadView reads it back through title().
  setTitle(std::move(title));
}

void PlaceholderScreen::loadView() {
  const auto device = foundation::Device::current();
  auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, device.screenWidth, device.screenHeight));
  root->setBackgroundColor(graphics::Fill(kPaper));
  const graphics::TextStyle titleStyle{graphics::Font::boldSystemFont(20), 0, 0, graphics::Color::rgb(0.2, 0.16, 0.12)};
  const graphics::TextStyle noteStyle{graphics::Font::systemFont(13), 0, 0, graphics::Color::grey(0.45)};
  const double middle = device.screenHeight / 2;
  root->addSubview(std::make_shared<PlaceholderText>(graphics::Rect(0, middle - 40, device.screenWidth, 28), title(),
                                                     titleStyle, PlaceholderText::Alignment::center));
  root->addSubview(std::make_shared<PlaceholderText>(graphics::Rect(0, middle, device.screenWidth, 20), note_,
                                                     noteStyle, PlaceholderText::Alignment::center));
  setView(root);
}
