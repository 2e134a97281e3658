#pragma once
#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace ui {

class Button;

// A bar of items laid out left to right: kEdgeInset in from each end,
// kItemSpacing between neighbours that are not flexible spaces, each item at
// its own width (a custom view's frame width, a fixed space's width, a
// button's fitted width), and the room left over shared equally by the
// flexible spaces. A row too wide for the bar loses its spacing first, then
// its edge insets; items keep their widths. Items are centred
// vertically. Title and image items show as buttons the toolbar makes; a tap
// on one sends the item's action.
//
// Draws its background image tiled from its top left when it has one, else a
// plain dark bar; subclasses may draw their own.
class Toolbar : public View {
 public:
  static constexpr double kEdgeInset = 6;
  static constexpr double kItemSpacing = 8;
  static constexpr double kDefaultHeight = 44;
  static constexpr double kButtonHeight = 30;

  Toolbar();
  explicit Toolbar(const graphics::Rect& frame);
  ~Toolbar() override;

  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items);

  const graphics::Image& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(graphics::Image image);

  // The view showing an item of this toolbar (its custom view, or the button
  // made for it); null for spaces and items not in the toolbar.
  std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

  graphics::Size sizeThatFits(graphics::Size size) const override;
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 protected:
  void layoutSubviews() override;

 private:
  struct Entry {
    std::shared_ptr<BarButtonItem> item;
    std::shared_ptr<View> view;  // null for spaces
  };

  std::shared_ptr<View> makeView(const std::shared_ptr<BarButtonItem>& item);
  void refreshButton(const BarButtonItem& item, Button& button) const;
  double widthOf(const Entry& entry) const;

  std::vector<std::shared_ptr<BarButtonItem>> items_;
  std::vector<Entry> entries_;
  graphics::Image backgroundImage_;
};

}  // namespace ui
