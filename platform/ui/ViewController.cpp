/*
 * Manages a screen's view and its links to other screens: lazy loading of the view, appearance
 * callbacks, parent and child containment, and modal presentation. view() loads on first use
 * through loadView(), which asks the installed interface loader when a nib name is set, then runs
 * viewDidLoad. Appearance moves through begin and end transitions that pass on to children whose
 * views lie inside this view. The root of a container chain presents: it adds the new screen's
 * view to the window, may animate it in, then hides its own view; dismissal reverses this and
 * removes the view.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

ViewController::InterfaceLoader& interfaceLoader() {
  // One loader for the whole process, set by setInterfaceLoader and empty until then.
  static ViewController::InterfaceLoader loader;
  return loader;
}

// How long a modal screen takes to slide in or fade.
constexpr double kModalDuration = 0.3;

}  // namespace

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)) {}

ViewController::~ViewController() {
  // Clears the non-owning links others hold to this controller; the view's only if it still names
  // this one.
  if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
  for (auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

void ViewController::setInterfaceLoader(InterfaceLoader loader) { interfaceLoader() = std::move(loader); }

const std::shared_ptr<View>& ViewController::view() {
  if (!view_) {
    loadView();
    // A loadView override that sets no view still gets an empty one, so view() never returns null.
    if (!view_) setView(std::make_shared<View>());
    // Runs once per load; after unloadView the next view() call loads and runs it again.
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
  view_ = std::move(view);
  if (view_) view_->setViewController(this);
}

void ViewController::loadView() {
  if (!nibName_.empty()) {
    if (interfaceLoader()) {
      setView(interfaceLoader()(*this, nibName_));
      return;
    }
    // Without a loader the error is logged and the screen-sized default view below is made
    // instead.
    foundation::logError("no interface-file loader installed for \"" + nibName_ + "\"");
  }
  const auto device = foundation::Device::current();
  setView(std::make_shared<View>(graphics::Rect(0, 0, device.screenWidth, device.screenHeight)));
}

void ViewController::unloadView() {
  if (!view_ || view_->window()) return;  // a view on screen stays
  setView(nullptr);
  viewDidUnload();
}

void ViewController::setTitle(std::string title) {
  navigationItem_.setTitle(title);
  // Copied into the navigation item, then moved into the tab bar item.
  tabBarItem_.setTitle(std::move(title));
}

// --- Appearance ---

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  const Appearance target = appearing ? Appearance::appearing : Appearance::disappearing;
  // Repeats are ignored: a screen appearing or appeared does not start appearing again, and
  // likewise for disappearing.
  if (appearance_ == target) return;
  if (appearing && appearance_ == Appearance::appeared) return;
  if (!appearing && appearance_ == Appearance::disappeared) return;
  appearance_ = target;
  transitionAnimated_ = animated;
  if (appearing) {
    // Loads the view if needed before viewWillAppear runs.
    view();
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  // Children whose views are shown inside this screen's view follow it.
  for (auto& child : children_) {
    // A child whose view is not loaded or lies outside this view keeps its own appearance state.
    if (child->isViewLoaded() && view_ && child->view_->isDescendantOf(view_.get())) {
      child->beginAppearanceTransition(appearing, animated);
    }
  }
}

void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::appearing) {
    appearance_ = Appearance::appeared;
    viewDidAppear(transitionAnimated_);
  } else if (appearance_ == Appearance::disappearing) {
    appearance_ = Appearance::disappeared;
    viewDidDisappear(transitionAnimated_);
  } else {
    // Outside a transition nothing happens and no child is visited.
    return;
  }
  for (auto& child : children_) {
    const bool inTransition =
        child->appearance_ == Appearance::appearing || child->appearance_ == Appearance::disappearing;
    // Any child still mid-transition is ended, whichever call began it.
    if (inTransition) child->endAppearanceTransition();
  }
}

// --- Containment ---

NavigationController* ViewController::navigationController() const {
  // Starts at the parent, so a navigation controller gets an enclosing one, never itself.
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* nav = p->asNavigationController()) return nav;
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* tabs = p->asTabBarController()) return tabs;
  }
  return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this) return;
  // A child already here is taken out first, so it moves to the end of children_.
  if (child->parent_) child->removeFromParentViewController();
  child->parent_ = this;
  children_.push_back(std::move(child));
  children_.back()->didChangeParent();
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parent_;
  if (!parent) return;
  // Keeps this controller alive while the parent's list, which may hold the last owner, lets go,
  // until didChangeParent has run.
  auto self = shared_from_this();
  auto& siblings = parent->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
  parent_ = nullptr;
  didChangeParent();
}

Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

// --- Outlets and actions ---

const ViewController::OutletSetter* ViewController::outletNamed(const std::string& name) const {
  auto it = outlets_.find(name);
  return it == outlets_.end() ? nullptr : &it->second;
}

const ViewController::Action* ViewController::actionNamed(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : &it->second;
}

// --- Modal presentation ---

void ViewController::presentViewController(std::shared_ptr<ViewController> screen, bool animated,
                                           std::function<void()> completion) {
  // Refuses a null screen, a second presentation from this screen, and a screen already presented.
  if (!screen || presented_ || screen->presenting_) return;
  // The screen that covers the whole window presents: the root of this one's containers.
  ViewController* presenter = this;
  while (presenter->parent_) presenter = presenter->parent_;
  // Forwarded to the outermost container, such as a tab bar controller holding this screen.
  if (presenter != this) return presenter->presentViewController(std::move(screen), animated, std::move(completion));
  Window* window = view_ ? view_->window() : nullptr;
  if (!window) {
    foundation::logWarning("a screen not in a window cannot present another");
    return;
  }
  presented_ = screen;
  screen->presenting_ = this;
  screen->view()->setFrame(window->bounds());
  // The presenter starts disappearing before the screen starts appearing; both end in
  // finishPresentation.
  beginAppearanceTransition(false, animated);
  screen->beginAppearanceTransition(true, animated);
  window->addSubview(screen->view());
  if (!animated) return finishPresentation(screen, std::move(completion));
  const auto& view = screen->view();
  // With window bounds 0,0,320,480 the sliding screen starts centred at (160, 720), one window
  // height below, and the block moves it to (160, 240).
  const graphics::Rect shown = window->bounds();
  // The screen comes up from below the window, or fades in over it.
  if (screen->modalTransition_ == ModalTransition::crossDissolve) view->setAlpha(0);
  else view->setCenter({shown.midX(), shown.midY() + shown.height()});
  // Weak, so a presenter released during the animation is not kept alive; the screen is held until
  // the finish.
  std::weak_ptr<ViewController> weakSelf = shared_from_this();
  animate(
      kModalDuration, [&] {
        view->setAlpha(1);
        view->setCenter(shown.center());
      },
      [weakSelf, screen, completion = std::move(completion)](bool) {
        if (auto self = weakSelf.lock()) self->finishPresentation(screen, completion);
      });
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& screen, std::function<void()> completion) {
  // The covered screen leaves the window, as it does on the platform.
  if (view_) view_->setHidden(true);
  endAppearanceTransition();
  screen->endAppearanceTransition();
  if (completion) completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  if (!presented_) {
    if (presenting_) presenting_->dismissViewController(animated, std::move(completion));
    else if (parent_) {
      ViewController* root = parent_;
      while (root->parent_) root = root->parent_;
      // A screen inside a presented container reaches the presenter through its root container.
      if (root->presenting_) root->presenting_->dismissViewController(animated, std::move(completion));
    }
    return;
  }
  // Shown first, so it lies beneath the departing screen while it leaves.
  if (view_) view_->setHidden(false);
  presented_->beginAppearanceTransition(false, animated);
  beginAppearanceTransition(true, animated);
  if (!animated) return finishDismissal(std::move(completion));
  // The reverse of the presentation: down out of the window, or fading out.
  if (presented_->isViewLoaded()) {
    const auto& view = presented_->view();
    const bool fades = presented_->modalTransition_ == ModalTransition::crossDissolve;
    animate(kModalDuration, [&] {
      if (fades) view->setAlpha(0);
      else view->setCenter({view->center().x, view->center().y + view->bounds().height()});
    });
  }
  std::weak_ptr<ViewController> weakSelf = shared_from_this();
  // A timer of the same length, not the animation's completion, so the finish also runs when the
  // presented view is not loaded and nothing animated.
  foundation::RunLoop::main().runAfter(kModalDuration, [weakSelf, completion = std::move(completion)] {
    if (auto self = weakSelf.lock()) self->finishDismissal(completion);
  });
}

void ViewController::finishDismissal(std::function<void()> completion) {
  // Moved out first, so the finish of a repeated dismissal finds nothing and returns.
  auto screen = std::move(presented_);
  if (!screen) return;
  if (screen->view_) {
    screen->view_->removeFromSuperview();
    // Ready to be presented again as it was.
    screen->view_->setAlpha(1);
    if (Window* window = view_ ? view_->window() : nullptr) screen->view_->setFrame(window->bounds());
  }
  screen->presenting_ = nullptr;
  screen->endAppearanceTransition();
  endAppearanceTransition();
  if (completion) completion();
}

}  // namespace ui
