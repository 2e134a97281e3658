#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;
class Control;

// One screen: it owns its view, loaded on first use (from the interface file
// named by nibName() when there is one), and gets the life-cycle calls in
// the order a mobile toolkit makes them.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
 public:
  explicit ViewController(std::string nibName = {});
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  const std::string& nibName() const { return nibName_; }

  // Loads the view on first use (loadView, then viewDidLoad).
  const std::shared_ptr<View>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // Sets the view outright (interface files and loadView overrides use it).
  void setView(std::shared_ptr<View> view);
  // Drops the view as the platform does under memory pressure: viewDidUnload follows.
  void unloadView();

  // Makes the view: from the interface file when nibName() is set (through
  // the loader an interface-file module installs), else a plain view the size
  // of the screen.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  virtual void viewDidUnload() {}

  // Containers call these around showing and hiding a screen; they make the
  // will/did calls once each, even if asked twice.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  enum class Appearance { disappeared, appearing, appeared, disappearing };
  Appearance appearance() const { return appearance_; }

  NavigationItem& navigationItem() { return navigationItem_; }
  TabBarItem& tabBarItem() { return tabBarItem_; }
  // Tells the tab bar controller to hide its bar while this screen is pushed.
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  const std::string& title() const { return navigationItem_.title(); }
  void setTitle(std::string title);

  // Containment: the screen that holds this one, and the containers above it.
  ViewController* parentViewController() const { return parent_; }
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();

  // Modal presentation. The presented screen covers the window; the screen
  // underneath gets will/did disappear (and appear again on dismissal).
  enum class ModalTransition { coverVertical, crossDissolve };
  ModalTransition modalTransitionStyle() const { return modalTransition_; }
  void setModalTransitionStyle(ModalTransition style) { modalTransition_ = style; }
  void presentViewController(std::shared_ptr<ViewController> screen, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this screen presented, or, when it presents nothing, itself.
  void dismissViewController(bool animated, std::function<void()> completion = {});
  ViewController* presentingViewController() const { return presenting_; }
  ViewController* presentedViewController() const { return presented_.get(); }

  // Interface files bind outlets and actions to a screen by name; a screen
  // declares the names it has (usually in its constructor).
  using OutletSetter = std::function<void(std::shared_ptr<View>)>;
  using Action = std::function<void(View* sender)>;
  void declareOutlet(const std::string& name, OutletSetter setter) { outlets_[name] = std::move(setter); }
  // A setter that keeps the view in `field` when it is a T (else empties it).
  template <typename T>
  static OutletSetter outletInto(std::shared_ptr<T>& field) {
    return [&field](std::shared_ptr<View> view) { field = std::dynamic_pointer_cast<T>(std::move(view)); };
  }
  void declareAction(const std::string& name, Action action) { actions_[name] = std::move(action); }
  const OutletSetter* outletNamed(const std::string& name) const;
  const Action* actionNamed(const std::string& name) const;

  // The interface-file module installs how a named interface becomes views.
  using InterfaceLoader = std::function<std::shared_ptr<View>(ViewController& owner, const std::string& name)>;
  static void setInterfaceLoader(InterfaceLoader loader);

  // Cheap checks for the two containers.
  virtual NavigationController* asNavigationController() { return nullptr; }
  virtual TabBarController* asTabBarController() { return nullptr; }

  // After the screen come its view's superview's responders.
  Responder* nextResponder() const override;

 protected:
  // Hooks for containers: the child they show moved in or out.
  virtual void didChangeParent() {}

 private:
  friend class NavigationController;
  friend class TabBarController;
  void setParent(ViewController* parent) { parent_ = parent; }
  void finishPresentation(const std::shared_ptr<ViewController>& screen, std::function<void()> completion);
  void finishDismissal(std::function<void()> completion);

  std::string nibName_;
  std::shared_ptr<View> view_;
  Appearance appearance_ = Appearance::disappeared;
  bool transitionAnimated_ = false;
  NavigationItem navigationItem_;
  TabBarItem tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  ModalTransition modalTransition_ = ModalTransition::coverVertical;
  ViewController* presenting_ = nullptr;
  std::shared_ptr<ViewController> presented_;
  std::map<std::string, OutletSetter> outlets_;
  std::map<std::string, Action> actions_;
};

}  // namespace ui
