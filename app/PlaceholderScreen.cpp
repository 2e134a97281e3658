#include "app/PlaceholderScreen.h"

#include <algorithm>
#include <filesystem>

#include "app/PlaceholderText.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Font.h"
#include "platform/ui/StatusBar.h"

namespace {

constexpr double kBarHeight = 44;
constexpr double kRowHeight = 44;
const graphics::Color kPaper = graphics::Color::rgb(0.95, 0.93, 0.88);
const graphics::Color kBar = graphics::Color::rgb(0.36, 0.24, 0.16);
const graphics::Color kInk = graphics::Color::rgb(0.2, 0.16, 0.12);
const graphics::Color kRule = graphics::Color::rgb(0.82, 0.78, 0.7);

}  // namespace

std::vector<std::string> PlaceholderScreen::builtInTitles() {
  std::vector<std::string> titles;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(foundation::bundleResource("epubs"), ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory(ec) && foundation::isSafePathComponent(name)) titles.push_back(name);
  }
  std::sort(titles.begin(), titles.end());
  return titles;
}

void PlaceholderScreen::loadView() {
  const auto device = foundation::Device::current();
  const double width = device.screenWidth;
  auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, width, device.screenHeight));
  root->setBackgroundColor(graphics::Fill(kPaper));

  const double top = ui::StatusBar::kHeight;
  auto bar = std::make_shared<ui::View>(graphics::Rect(0, top, width, kBarHeight));
  bar->setBackgroundColor(graphics::Fill(kBar));
  bar->addSubview(std::make_shared<PlaceholderText>(
      graphics::Rect(0, 0, width, kBarHeight), "书架",
      graphics::TextStyle{graphics::Font::boldSystemFont(20), 0, 0, graphics::Color::white()},
      PlaceholderText::Alignment::center));
  root->addSubview(bar);

  const graphics::TextStyle rowStyle{graphics::Font::systemFont(17), 0, 0, kInk};
  double y = top + kBarHeight;
  for (const auto& title : builtInTitles()) {
    root->addSubview(std::make_shared<PlaceholderText>(graphics::Rect(20, y, width - 40, kRowHeight), title, rowStyle));
    auto rule = std::make_shared<ui::View>(graphics::Rect(0, y + kRowHeight - 1, width, 1));
    rule->setBackgroundColor(graphics::Fill(kRule));
    root->addSubview(rule);
    y += kRowHeight;
  }
  const graphics::TextStyle noteStyle{graphics::Font::systemFont(13), 0, 0, graphics::Color::grey(0.45)};
  root->addSubview(std::make_shared<PlaceholderText>(graphics::Rect(0, y + 20, width, 20),
                                                     "placeholder: the shelf is being built", noteStyle,
                                                     PlaceholderText::Alignment::center));
  setView(root);
}
