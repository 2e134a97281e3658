#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/View.h"

namespace ui {

// The bar of tabs at the bottom of a tab bar controller: one item per
// screen, side by side in equal shares of the width, each an icon (drawn in
// the bar's colours, as a template) over a title, with an optional badge.
// What it was not given itself comes from TabBar::appearance() when drawn.
class TabBar : public View {
 public:
  static constexpr double kHeight = 49;
  static constexpr double kIconSize = 26;

  struct Item {
    std::string title;
    graphics::Image image;
    graphics::Image selectedImage;
    std::optional<std::string> badgeValue;
    friend bool operator==(const Item&, const Item&) = default;
  };

  TabBar();
  explicit TabBar(const graphics::Rect& frame);
  ~TabBar() override;

  static TabBarAppearance& appearance() { return BarAppearance::tabBar(); }

  // --- Look of this bar; an unset value takes the appearance's ---
  const graphics::Image& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(graphics::Image image);
  const graphics::Image& selectionIndicatorImage() const { return selectionIndicatorImage_; }
  void setSelectionIndicatorImage(graphics::Image image);
  std::optional<graphics::Color> selectedImageTintColor() const { return selectedTint_; }
  void setSelectedImageTintColor(std::optional<graphics::Color> color);

  graphics::Image effectiveBackgroundImage() const;
  graphics::Image effectiveSelectionIndicatorImage() const;
  graphics::Color effectiveSelectedTintColor() const;

  // --- Items ---
  const std::vector<Item>& items() const { return items_; }
  // The items' titles and badges, as the bar shows them.
  std::string debugText() const override;
  // The item titled `text`.
  std::optional<graphics::Rect> placeOfText(const std::string& text) const override;
  void setItems(std::vector<Item> items);
  std::optional<std::size_t> selectedIndex() const { return selected_; }
  void setSelectedIndex(std::optional<std::size_t> index);

  // Where item `index` lies, in the bar's bounds; empty past the end.
  graphics::Rect itemFrame(std::size_t index) const;
  // Where its badge is drawn; empty when it has none.
  graphics::Rect badgeFrame(std::size_t index) const;
  // The boxes its icon and its title are drawn in.
  graphics::Rect iconFrame(std::size_t index) const;
  graphics::Rect titleFrame(std::size_t index) const;
  // Where the selection indicator is drawn; empty when nothing is selected
  // or there is no indicator image.
  graphics::Rect selectionIndicatorFrame() const;

  // A tap that began and ended on one item.
  std::function<void(std::size_t index)> onItemTapped;

  graphics::Size sizeThatFits(graphics::Size size) const override;
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  void didMoveToWindow() override;

 private:
  std::optional<std::size_t> itemAt(graphics::Point point) const;
  void drawBackground(graphics::Context& context, const graphics::Rect& rect);
  void drawItem(graphics::Context& context, std::size_t index);
  void drawBadge(graphics::Context& context, std::size_t index);

  graphics::Image backgroundImage_;
  graphics::Image selectionIndicatorImage_;
  std::optional<graphics::Color> selectedTint_;
  std::vector<Item> items_;
  std::optional<std::size_t> selected_;
  std::optional<std::size_t> pressed_;
};

}  // namespace ui
