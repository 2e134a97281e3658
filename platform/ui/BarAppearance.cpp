/*
 * Holds the process-wide look of navigation bars, tab bars and bar button items, and a list of the
 * bars now alive. Each setter stores its value and then calls settingsChanged, which marks every
 * registered bar as needing layout and display. reset restores all three groups to their defaults
 * in one step and also marks the bars.
 */
#include "platform/ui/BarAppearance.h"

#include <algorithm>
#include <vector>

#include "platform/ui/View.h"

namespace ui {
namespace {

// The three groups live together so that reset can replace all of them at once.
struct Settings {
  NavigationBarAppearance navigationBar;
  TabBarAppearance tabBar;
  BarButtonItemAppearance barButtonItem;
};

// Both live for the whole process and are never destroyed: bars held by the
// application may be let go of while static objects are being destroyed.
Settings& settings() {
  static auto* value = new Settings;
  return *value;
}

// Bars unregister in their destructors, so these pointers are always live.
std::vector<View*>& liveBars() {
  static auto* bars = new std::vector<View*>;
  return *bars;
}

}  // namespace

void NavigationBarAppearance::setBackgroundImage(graphics::Image image) {
  backgroundImage_ = std::move(image);
  BarAppearance::settingsChanged();
}

void NavigationBarAppearance::setTitleTextAttributes(TextAttributes attributes) {
  titleTextAttributes_ = std::move(attributes);
  BarAppearance::settingsChanged();
}

void NavigationBarAppearance::setTintColor(std::optional<graphics::Color> color) {
  tintColor_ = color;
  BarAppearance::settingsChanged();
}

void TabBarAppearance::setBackgroundImage(graphics::Image image) {
  backgroundImage_ = std::move(image);
  BarAppearance::settingsChanged();
}

void TabBarAppearance::setSelectionIndicatorImage(graphics::Image image) {
  selectionIndicatorImage_ = std::move(image);
  BarAppearance::settingsChanged();
}

void TabBarAppearance::setSelectedImageTintColor(std::optional<graphics::Color> color) {
  selectedImageTintColor_ = color;
  BarAppearance::settingsChanged();
}

void TabBarAppearance::setTintColor(std::optional<graphics::Color> color) {
  tintColor_ = color;
  BarAppearance::settingsChanged();
}

void BarButtonItemAppearance::setBackButtonBackgroundImage(graphics::Image image) {
  backButtonBackgroundImage_ = std::move(image);
  BarAppearance::settingsChanged();
}

void BarButtonItemAppearance::setTitleTextAttributes(TextAttributes attributes) {
  titleTextAttributes_ = std::move(attributes);
  BarAppearance::settingsChanged();
}

NavigationBarAppearance& BarAppearance::navigationBar() { return settings().navigationBar; }
TabBarAppearance& BarAppearance::tabBar() { return settings().tabBar; }
BarButtonItemAppearance& BarAppearance::barButtonItem() { return settings().barButtonItem; }

void BarAppearance::reset() {
  // Default-constructed values are the platform's defaults.
  settings() = Settings{};
  settingsChanged();
}

// A bar registered twice is listed twice; unregisterBar removes every copy.
void BarAppearance::registerBar(View* bar) { liveBars().push_back(bar); }

void BarAppearance::unregisterBar(View* bar) {
  auto& bars = liveBars();
  bars.erase(std::remove(bars.begin(), bars.end(), bar), bars.end());
}

void BarAppearance::settingsChanged() {
  // Marks each bar rather than drawing it, so several setters in a row cost one layout and one
  // draw.
  for (View* bar : liveBars()) {
    bar->setNeedsLayout();
    bar->setNeedsDisplay();
  }
}

}  // namespace ui
