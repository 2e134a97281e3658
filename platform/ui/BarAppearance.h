#pragma once
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TextAttributes.h"

namespace ui {

class View;

// The look every navigation bar takes unless it was given its own.
class NavigationBarAppearance {
 public:
  const graphics::Image& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(graphics::Image image);
  const TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(TextAttributes attributes);
  // The colour of the bar's buttons (the back button's title and arrow).
  std::optional<graphics::Color> tintColor() const { return tintColor_; }
  void setTintColor(std::optional<graphics::Color> color);

 private:
  graphics::Image backgroundImage_;
  TextAttributes titleTextAttributes_;
  std::optional<graphics::Color> tintColor_;
};

// The look every tab bar takes unless it was given its own.
class TabBarAppearance {
 public:
  const graphics::Image& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(graphics::Image image);
  // Drawn behind the selected item.
  const graphics::Image& selectionIndicatorImage() const { return selectionIndicatorImage_; }
  void setSelectionIndicatorImage(graphics::Image image);
  // The selected item's icon and title.
  std::optional<graphics::Color> selectedImageTintColor() const { return selectedImageTintColor_; }
  void setSelectedImageTintColor(std::optional<graphics::Color> color);
  std::optional<graphics::Color> tintColor() const { return tintColor_; }
  void setTintColor(std::optional<graphics::Color> color);

 private:
  graphics::Image backgroundImage_;
  graphics::Image selectionIndicatorImage_;
  std::optional<graphics::Color> selectedImageTintColor_;
  std::optional<graphics::Color> tintColor_;
};

// The look of bar buttons that the bars make themselves: the back button of
// navigation bars and the title items of toolbars.
class BarButtonItemAppearance {
 public:
  // The back button's background for the normal state; with one, the back
  // button is a pointed plate with the title on it, else an arrow and the title.
  const graphics::Image& backButtonBackgroundImage() const { return backButtonBackgroundImage_; }
  void setBackButtonBackgroundImage(graphics::Image image);
  // For the normal state.
  const TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(TextAttributes attributes);

 private:
  graphics::Image backButtonBackgroundImage_;
  TextAttributes titleTextAttributes_;
};

// The platform's appearance settings: set once (at launch), they apply to
// every bar of their kind shown afterwards, bars made later included. Bars
// that exist already are redrawn when a setting changes. Main thread only.
class BarAppearance {
 public:
  static NavigationBarAppearance& navigationBar();
  static TabBarAppearance& tabBar();
  static BarButtonItemAppearance& barButtonItem();
  // Back to the platform's defaults (tests, or a fresh launch).
  static void reset();

  // Bars register while they live, to be redrawn on a change.
  static void registerBar(View* bar);
  static void unregisterBar(View* bar);
  static void settingsChanged();
};

}  // namespace ui
