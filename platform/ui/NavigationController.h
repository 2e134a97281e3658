#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/ViewController.h"

namespace ui {

class ContainerView;
class NavigationBar;

// A stack of screens under a navigation bar. Pushing slides the new screen
// in from the right, popping slides the top one out; the calls come in the
// platform's order: the screen leaving gets viewWillDisappear, then the one
// arriving viewWillAppear; both did calls follow once the motion is over.
// They are made only while this controller is on screen.
//
// The bar sits below the status bar while that shows (StatusBar::kHeight);
// the top screen's view gets the rest of the controller's view, or all of it
// while the bar is hidden. A layer transition added to the controller's view
// (view()->layer().addAnimation(...)) shows the next change of the stack: a
// push or pop without animation then plays as that transition.
class NavigationController : public ViewController {
 public:
  static constexpr double kTransitionDuration = 0.35;
  static constexpr double kBarSlideDuration = 0.2;
  // How far the screen underneath moves while the top one slides, of the width.
  static constexpr double kUnderlapShift = 0.3;

  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;

  NavigationController* asNavigationController() override { return this; }

  // Bottom (root) to top.
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  // Replaces the stack; the new top appears without motion.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> screens);
  ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // The screen presented over this one, else the top screen.
  ViewController* visibleViewController() const;

  // A screen already in a stack, or null, is refused.
  void pushViewController(std::shared_ptr<ViewController> screen, bool animated);
  // The root stays. Returns the screen taken off, or null.
  std::shared_ptr<ViewController> popViewController(bool animated);
  // Returns the screens taken off, bottom to top.
  std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* screen, bool animated);
  // A push or pop is moving. Another push or pop first ends it at once.
  bool isTransitioning() const { return transition_.has_value(); }

  // Made with the controller; lives as long as it.
  const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  // Animated, the bar slides up out of sight or down into place.
  void setNavigationBarHidden(bool hidden, bool animated = false);

  // Whether a screen above the root asked to have the tab bar hidden; it stays
  // hidden until that screen is popped.
  bool wantsBottomBarHidden() const;

  // Where the top screen's view goes, in the controller's view.
  graphics::Rect contentFrame() const;
  // The bar's top: below the status bar when that shows over this view.
  double navigationBarTop() const;

  void loadView() override;

 private:
  struct Transition {
    int id = 0;
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    // Screens taken off the stack, to leave this controller when it ends.
    std::vector<std::shared_ptr<ViewController>> removed;
    bool madeCalls = false;
  };

  bool isOnScreen() const;
  void adopt(const std::shared_ptr<ViewController>& screen);
  void release(const std::shared_ptr<ViewController>& screen);
  // Shows `to` in place of `from`: calls, views, bars, motion.
  void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                  std::vector<std::shared_ptr<ViewController>> removed, bool popping, bool animated);
  void finishTransition(int id);
  void finishTransitionNow();
  void refreshNavigationBar();
  void layoutContent();
  void placeNavigationBar();
  void updateBottomBar();

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<ContainerView> container_;
  bool barHidden_ = false;
  std::optional<Transition> transition_;
  int nextTransitionId_ = 1;
};

}  // namespace ui
