#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/ViewController.h"

namespace ui {

class ContainerView;
class TabBar;
class TabBarController;

// Told of the user's taps on the tab bar (not of selections made in code).
class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
  virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

// Screens side by side behind a tab bar at the bottom: one shows at a time,
// over the bar's height less. The bar hides while the selected screen is a
// navigation controller with a pushed screen that asked for it
// (hidesBottomBarWhenPushed); that screen's view then gets the full height.
class TabBarController : public ViewController {
 public:
  static constexpr std::size_t kNoSelection = SIZE_MAX;

  TabBarController();
  ~TabBarController() override;

  TabBarController* asTabBarController() override { return this; }

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return screens_; }
  // Keeps the selected index when it is still in range, else selects the first.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> screens);

  // kNoSelection without screens.
  std::size_t selectedIndex() const { return selected_; }
  // An index out of range changes nothing. Tells no delegate.
  void setSelectedIndex(std::size_t index);
  ViewController* selectedViewController() const;
  void setSelectedViewController(const ViewController* screen);

  // Made with the controller; lives as long as it.
  const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
  bool isTabBarHidden() const { return tabBarHidden_; }

  // Not owned.
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Hides or shows the bar as the selected screen asks; navigation
  // controllers call it when their stack changes.
  void updateTabBarVisibility();

  // Where the selected screen's view goes.
  graphics::Rect contentFrame() const;

  void loadView() override;

 private:
  bool isOnScreen() const;
  void select(std::size_t index);
  void itemTapped(std::size_t index);
  void refreshTabBarItems();
  void layoutContent();

  std::vector<std::shared_ptr<ViewController>> screens_;
  std::size_t selected_ = kNoSelection;
  std::shared_ptr<TabBar> tabBar_;
  std::shared_ptr<ContainerView> container_;
  bool tabBarHidden_ = false;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
