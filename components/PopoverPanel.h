#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

class PopoverPanel;
class PopoverMenuList;

// What a panel tells the screen that showed it; both are optional.
class PopoverPanelDelegate {
 public:
  virtual ~PopoverPanelDelegate() = default;
  // The panel has left its parent (a tap outside it, or dismissPanel).
  virtual void panelDidDismiss(PopoverPanel& panel) {}
  // A menu's item was chosen; the panel stays until it is dismissed.
  virtual void panelDidSelectItem(PopoverPanel& panel, int index) {}
};

// A panel with an arrow that shows a given view, or a titled list of items,
// over a parent view. The arrow's tip lies at the point it was shown at, and
// the panel lies wholly inside the parent: below the point when it fits
// there, else above it, shifted sideways as far as it must be.
//
// The panel covers its parent with a clear layer that takes every touch: a
// touch outside the panel closes it. Its touches, and the touch that closes
// it, are its own (keepsTouchesToItself), so they never reach a page that
// watches for taps below. The parent holds the panel while it is shown; the
// delegate is held weakly.
class PopoverPanel : public ui::View {
 public:
  enum class ArrowDirection { up, down };  // up: the panel lies below the point

  static std::shared_ptr<PopoverPanel> showContentAtPoint(graphics::Point point, const std::shared_ptr<ui::View>& parent,
                                                          std::shared_ptr<ui::View> content,
                                                          std::weak_ptr<PopoverPanelDelegate> delegate);
  static std::shared_ptr<PopoverPanel> showMenuAtPoint(graphics::Point point, const std::shared_ptr<ui::View>& parent,
                                                       const std::string& title, std::vector<std::string> items,
                                                       std::weak_ptr<PopoverPanelDelegate> delegate);
  ~PopoverPanel() override;

  // Fades the panel out and takes it from its parent, then tells the
  // delegate. Later calls do nothing.
  void dismissPanel();
  bool isDismissed() const { return dismissed_; }

  ArrowDirection arrowDirection() const { return arrowDirection_; }
  // The arrow's tip, in the parent's coordinates.
  graphics::Point arrowPoint() const { return arrowPoint_; }
  // The panel's body with its arrow, in the parent's coordinates.
  graphics::Rect panelFrame() const;
  const std::shared_ptr<ui::View>& content() const { return content_; }
  // A menu's items (empty for a panel showing a view).
  const std::vector<std::string>& items() const;

  // A touch outside the panel closes it; none goes on to the views below.
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}

  static constexpr double kArrowHeight = 12;
  static constexpr double kArrowHalfWidth = 12;
  static constexpr double kFrameWidth = 6;
  static constexpr double kCornerRadius = 8;
  // Between the panel and the parent's edges.
  static constexpr double kEdgeMargin = 5;
  static constexpr double kFadeDuration = 0.2;

 private:
  class Body;
  friend class PopoverMenuList;

  // The height a body (frame included, arrow not) has beneath and above a point.
  struct Room {
    double below = 0;
    double above = 0;
  };
  static Room roomAround(graphics::Point point, graphics::Size parent);
  static double largestBodyHeight(graphics::Point point, graphics::Size parent);

  PopoverPanel() = default;
  void present(graphics::Point point, const std::shared_ptr<ui::View>& parent, std::shared_ptr<ui::View> content);
  void place(graphics::Point point, graphics::Size parentSize);
  void chooseItem(int index);

  std::shared_ptr<Body> body_;
  std::shared_ptr<ui::View> content_;
  std::shared_ptr<PopoverMenuList> menu_;
  std::weak_ptr<PopoverPanelDelegate> delegate_;
  ArrowDirection arrowDirection_ = ArrowDirection::up;
  graphics::Point arrowPoint_;
  bool dismissed_ = false;
};
