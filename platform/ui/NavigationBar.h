#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/View.h"

namespace ui {

class Button;
class Label;

// The bar at the top of a navigation controller: the top screen's title (or
// title view) in the middle, its custom views at the sides, and a back
// button when there is a screen below and the top screen has no left view.
// What it was not given itself (background image, title attributes, tint)
// comes from NavigationBar::appearance() at the moment it is drawn.
class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  // Room between the bar's ends and its side views.
  static constexpr double kSideMargin = 5;
  // The back button's height; its width follows its title.
  static constexpr double kBackButtonHeight = 30;

  NavigationBar();
  explicit NavigationBar(const graphics::Rect& frame);
  ~NavigationBar() override;

  static NavigationBarAppearance& appearance() { return BarAppearance::navigationBar(); }

  // --- Look of this bar; an unset value takes the appearance's ---
  const graphics::Image& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(graphics::Image image);
  const TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(TextAttributes attributes);
  std::optional<graphics::Color> tintColor() const { return tintColor_; }
  void setTintColor(std::optional<graphics::Color> color);

  // What is in effect now: this bar's, else the appearance's, else the platform default.
  graphics::Image effectiveBackgroundImage() const;
  graphics::Color effectiveTitleColor() const;
  graphics::Font effectiveTitleFont() const;
  graphics::Color effectiveTintColor() const;

  // --- What it shows ---
  struct Content {
    std::string title;
    std::shared_ptr<View> titleView;
    std::shared_ptr<View> leftView;
    std::shared_ptr<View> rightView;
    // The back button's title; none: no back button.
    std::optional<std::string> backTitle;
  };
  void setContent(Content content);
  const Content& content() const { return content_; }

  // The views it shows now (null when not shown).
  const std::shared_ptr<Button>& backButton() const { return backButton_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

  // A tap on the back button.
  std::function<void()> onBack;

  graphics::Size sizeThatFits(graphics::Size size) const override;
  void layoutSubviews() override;
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 protected:
  void didMoveToWindow() override;

 private:
  void rebuildSubviews();
  void styleBackButton();
  void styleTitleLabel();
  // The space between the side views that the title may use.
  std::pair<double, double> titleSpan() const;

  graphics::Image backgroundImage_;
  TextAttributes titleTextAttributes_;
  std::optional<graphics::Color> tintColor_;
  Content content_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
