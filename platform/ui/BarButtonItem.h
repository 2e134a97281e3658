#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace ui {

class View;

// One item of a toolbar: a button with a title or an image, a view of the
// caller's own, or room between items (a fixed width, or a flexible share of
// what is left). Not a view itself: the toolbar shows it. Held by
// std::shared_ptr; the toolbar's list and its callers share the items.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
 public:
  using Action = std::function<void(BarButtonItem& sender)>;

  enum class Kind { button, customView, flexibleSpace, fixedSpace };
  // The platform's numbers.
  enum class Style : int { plain = 0, bordered = 1, done = 2 };

  // A plain button item without title or image (for interface files).
  BarButtonItem() = default;

  static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style = Style::plain);
  static std::shared_ptr<BarButtonItem> withImage(graphics::Image image, Style style = Style::plain);
  static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
  static std::shared_ptr<BarButtonItem> flexibleSpace();
  static std::shared_ptr<BarButtonItem> fixedSpace(double width);

  Kind kind() const { return kind_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const graphics::Image& image() const { return image_; }
  void setImage(graphics::Image image);
  Style style() const { return style_; }
  void setStyle(Style style);
  // A fixed space's width; for a button, a width to use instead of its own (0: its own).
  double width() const { return width_; }
  void setWidth(double width);
  const std::shared_ptr<View>& customView() const { return customView_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // The action a tap on the item's button sends. The target is not owned:
  // once it has gone, nothing is sent. An empty target always sends.
  void setAction(std::weak_ptr<void> target, std::string actionName, Action action);
  const std::string& actionName() const { return actionName_; }
  // Runs the action, unless the item is disabled, has none, or its target went.
  void sendAction();

  // Told when the item changed, to show it again (set by the toolbar showing it).
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void notifyChanged();

  Kind kind_ = Kind::button;
  std::string title_;
  graphics::Image image_;
  Style style_ = Style::plain;
  double width_ = 0;
  std::shared_ptr<View> customView_;
  bool enabled_ = true;
  int tag_ = 0;
  std::weak_ptr<void> target_;
  bool hasTarget_ = false;
  std::string actionName_;
  Action action_;
  std::function<void()> changed_;
};

}  // namespace ui
