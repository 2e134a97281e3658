/*
 * Sets the shared appearance of tab bars, navigation bars and bar button items, so every bar
 * created later takes these images and white tints.
 */
#include "app/BarLook.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"

using graphics::Color;
using graphics::Image;

void applyLaunchBarAppearance() {
  ui::TabBar::appearance().setBackgroundImage(Image::named("tabbar_bg.png"));
  ui::TabBar::appearance().setSelectionIndicatorImage(Image::named("tabar_bgselected.png"));
  ui::TabBar::appearance().setSelectedImageTintColor(Color::white());
  ui::NavigationBar::appearance().setTitleTextAttributes({Color::white(), std::nullopt});
  ui::NavigationBar::appearance().setBackgroundImage(Image::named("navbg06.png"));
  // A negative comparison means the running system is below 7.0. There only the back button gets
  // an image; otherwise bar button titles get white 12-point text and both bars a white tint.
  if (foundation::Device::compareSystemVersion("7.0") < 0) {
    ui::BarAppearance::barButtonItem().setBackButtonBackgroundImage(Image::named("navbackbgxxx.png"));
  } else {
    ui::BarAppearance::barButtonItem().setTitleTextAttributes({Color::white(), graphics::Font::systemFont(12)});
    ui::NavigationBar::appearance().setTintColor(Color::white());
    ui::TabBar::appearance().setTintColor(Color::white());
  }
}
