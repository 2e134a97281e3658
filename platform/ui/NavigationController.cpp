/*
 * Keeps a stack of screens, adopts each as a child whose navigation item refreshes the bar on
 * every change, and shows the top screen's view just under the bar inside a container view. Every
 * push, pop or replacement first ends any running transition at once, edits stack_ and updates the
 * tab bar; once the view is loaded it hands over to transition, which places the views, makes the
 * begin calls while on screen and may animate. finishTransition takes the old view out, releases
 * the popped screens and makes the end calls; an id keeps a stale animation completion from
 * acting. layoutContent puts the bar below the status bar and gives the rest to the top view.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

namespace ui {

using graphics::Point;
using graphics::Rect;

namespace {

// The back button's title when the screen below has none.
constexpr const char* kDefaultBackTitle = "返回";

// Compares raw pointers, so one screen held through different shared_ptrs still matches.
bool contains(const std::vector<std::shared_ptr<ViewController>>& screens, const ViewController* screen) {
  return std::any_of(screens.begin(), screens.end(), [&](const auto& s) { return s.get() == screen; });
}

Point shifted(Point point, double dx) { return {point.x + dx, point.y}; }

}  // namespace

// The lambda holds a raw this, so the destructor clears onBack; the bar is handed out by
// navigationBar() and may outlive the controller.
NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) {
  bar_->onBack = [this] { popViewController(true); };
}

// A null root leaves the stack empty; otherwise the screen is pushed without animation, and with
// no view loaded yet the push only adopts it.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController() {
  if (root) pushViewController(std::move(root), false);
}

// Clears every callback that holds this: the bar's, the container's, and the change handlers of
// stacked screens and of screens still waiting in an unfinished transition's removed list.
NavigationController::~NavigationController() {
  bar_->onBack = {};
  if (container_) container_->onLayout = {};
  for (auto& screen : stack_) screen->navigationItem().setChangeHandler({});
  if (transition_) {
    for (auto& screen : transition_->removed) screen->navigationItem().setChangeHandler({});
  }
}

// Pushes made before loading only adopted their screens, so this is where the top screen's view
// first enters the container, just below the bar; no appearance calls are made here.
void NavigationController::loadView() {
  const auto device = foundation::Device::current();
  container_ = std::make_shared<ContainerView>(Rect(0, 0, device.screenWidth, device.screenHeight));
  container_->onLayout = [this] { layoutContent(); };
  bar_->setHidden(barHidden_);
  container_->addSubview(bar_);
  setView(container_);
  if (auto* top = topViewController()) container_->insertSubviewBelow(top->view(), bar_.get());
  refreshNavigationBar();
  layoutContent();
}

// One level only: a screen presented over this controller comes first, then one presented over the
// top screen, then the top screen.
ViewController* NavigationController::visibleViewController() const {
  if (auto* presented = presentedViewController()) return presented;
  auto* top = topViewController();
  if (top && top->presentedViewController()) return top->presentedViewController();
  return top;
}

// Appearing counts, so a push made while this controller is itself appearing still sends calls to
// the children.
bool NavigationController::isOnScreen() const {
  return appearance() == Appearance::appeared || appearance() == Appearance::appearing;
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& screen) {
  addChildViewController(screen);
  screen->navigationItem().setChangeHandler([this] { refreshNavigationBar(); });
}

// A screen that is in the stack again keeps its parent and handler; a screen whose parent is
// another controller keeps that parent.
void NavigationController::release(const std::shared_ptr<ViewController>& screen) {
  if (contains(stack_, screen.get())) return;  // back in the stack meanwhile
  screen->navigationItem().setChangeHandler({});
  if (screen->parentViewController() == this) screen->removeFromParentViewController();
}

// --- The stack ---

void NavigationController::pushViewController(std::shared_ptr<ViewController> screen, bool animated) {
  // Refuses null, a screen already in this stack, and this controller itself, logging a warning
  // and changing nothing.
  if (!screen || contains(stack_, screen.get()) || screen.get() == this) {
    foundation::logWarning("NavigationController: refused to push a screen it cannot take");
    return;
  }
  // Ending the running motion first makes `from` the settled top and puts its views away before
  // new ones are placed.
  finishTransitionNow();
  auto from = stack_.empty() ? nullptr : stack_.back();
  stack_.push_back(screen);
  adopt(screen);
  updateBottomBar();
  // Without a view the screen only joins the stack; loadView later shows whichever screen ends on
  // top.
  if (!isViewLoaded()) return;
  transition(std::move(from), std::move(screen), {}, false, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  if (stack_.size() < 2) return nullptr;
  // Pops to the screen second from the top, so exactly one screen comes off: [A,B,C] gives back C.
  auto removed = popToViewController(stack_[stack_.size() - 2].get(), animated);
  return removed.empty() ? nullptr : removed.back();
}

// A one-screen stack also gives back nothing, since the target is already the top.
std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* screen,
                                                                                       bool animated) {
  const auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& s) { return s.get() == screen; });
  // Checked before any running transition is ended, so a refused pop leaves a running motion
  // alone.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  finishTransitionNow();
  auto from = stack_.back();
  // Kept bottom to top: popping [A,B,C,D] to B gives [C,D], and from is D.
  std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  updateBottomBar();
  // Without a view there are no calls or motion, so the screens leave this controller at once.
  if (!isViewLoaded()) {
    for (auto& gone : removed) release(gone);
    return removed;
  }
  // Only D slides out; C, whose view never showed, is released with D when the transition
  // finishes.
  transition(std::move(from), stack_.back(), removed, true, animated);
  return removed;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> screens) {
  std::erase_if(screens, [](const auto& s) { return !s; });
  finishTransitionNow();
  auto oldTop = stack_.empty() ? nullptr : stack_.back();
  std::vector<std::shared_ptr<ViewController>> removed;
  // Only old screens missing from the new list are removed; adopt then runs for every new screen,
  // kept ones included, setting their handlers again.
  for (auto& screen : stack_) {
    if (!contains(screens, screen.get())) removed.push_back(screen);
  }
  stack_ = std::move(screens);
  for (auto& screen : stack_) adopt(screen);
  updateBottomBar();
  auto newTop = stack_.empty() ? nullptr : stack_.back();
  // With no view, an unchanged top or an emptied stack, nothing moves and no appearance calls are
  // made: the old top's view leaves the container, departed screens are released and the bar is
  // redrawn.
  if (!isViewLoaded() || oldTop == newTop || !newTop) {
    if (oldTop && oldTop != newTop && oldTop->isViewLoaded() && oldTop->view()->superview() == container_.get()) {
      oldTop->view()->removeFromSuperview();
    }
    for (auto& gone : removed) release(gone);
    if (isViewLoaded()) {
      refreshNavigationBar();
      layoutContent();
    }
    return;
  }
  // A new top with a loaded view comes in as a push would, under the bar, never animated.
  transition(std::move(oldTop), std::move(newTop), std::move(removed), false, false);
}

// --- Moving between screens ---

void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                      std::vector<std::shared_ptr<ViewController>> removed, bool popping,
                                      bool animated) {
  // An animated first push still shows at once, as there is no screen to slide against.
  const bool moving = animated && from != nullptr;
  // The bar's old look fades into the new one while the screens move.
  if (moving && !barHidden_ && bar_->window()) {
    bar_->layer().addAnimation(ui::Transition{TransitionType::fade, TransitionSubtype::fromRight,
                                              kTransitionDuration, TimingFunction::easeInEaseOut()});
  }
  // Asking for the view loads it before beginAppearanceTransition, so loading comes before the
  // appear calls.
  const auto& toView = to->view();  // loads it before the calls, as the platform does
  // When popping, the arriving view goes under the leaving one so the top slides off over it;
  // otherwise it goes straight under the bar, above the leaving view.
  if (popping && from && from->isViewLoaded() && from->view()->superview() == container_.get()) {
    container_->insertSubviewBelow(toView, from->view().get());
  } else {
    container_->insertSubviewBelow(toView, bar_.get());
  }
  // Framed before the calls so the arriving screen has its final frame in viewWillAppear; framed
  // again after them, since a screen may hide or show the bar there.
  layoutContent();

  // madeCalls is fixed now, so the end calls match the begin calls even if the controller leaves
  // the screen meanwhile.
  transition_ = Transition{nextTransitionId_++, from, to, std::move(removed), isOnScreen()};
  const int id = transition_->id;
  if (transition_->madeCalls) {
    if (from) from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
  }
  refreshNavigationBar();
  layoutContent();
  // A begin call may push or pop, which finishes this transition and replaces transition_; the id
  // check then skips the motion, and finishTransition(id) returns early.
  if (!moving || !transition_ || transition_->id != id) return finishTransition(id);

  // Width 320 and kUnderlapShift 0.3: a push starts the new view 320 to the right and moves the
  // old one 96 left; a pop starts the arriving view at -96 and sends the leaving one 320 right.
  const Rect content = contentFrame();
  const double width = content.width();
  const auto& fromView = from->view();
  toView->setCenter(shifted(content.center(), popping ? -width * kUnderlapShift : width));
  fromView->setCenter(content.center());
  // The completion holds only a weak reference, so a controller destroyed mid-motion is not
  // touched, and its id ignores a motion that finishTransitionNow already ended.
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  animate(
      kTransitionDuration, AnimationOptions{0, AnimationCurve::easeInOut},
      [&] {
        toView->setCenter(content.center());
        fromView->setCenter(shifted(content.center(), popping ? width : -width * kUnderlapShift));
      },
      [weakSelf, id](bool) {
        if (auto self = weakSelf.lock()) static_cast<NavigationController&>(*self).finishTransition(id);
      });
}

// transition_ is cleared before the end calls, so a push made from viewDidAppear sees nothing
// running.
void NavigationController::finishTransition(int id) {
  if (!transition_ || transition_->id != id) return;
  Transition done = std::move(*transition_);
  transition_.reset();
  // The leaving view is taken out only if still in the container, and its frame is reset since the
  // slide left it off-centre.
  if (done.from && done.from != done.to && done.from->isViewLoaded() &&
      done.from->view()->superview() == container_.get()) {
    done.from->view()->removeFromSuperview();
    done.from->view()->setFrame(contentFrame());
  }
  for (auto& gone : done.removed) release(gone);
  // End calls only when begin calls were made; from gets none when it is also the arriving screen.
  if (done.madeCalls) {
    if (done.from && done.from != done.to) done.from->endAppearanceTransition();
    done.to->endAppearanceTransition();
  }
}

void NavigationController::finishTransitionNow() {
  if (transition_) finishTransition(transition_->id);
}

// --- Bars and layout ---

void NavigationController::refreshNavigationBar() {
  // An empty stack gives empty content, clearing the bar.
  NavigationBar::Content content;
  if (auto* top = topViewController()) {
    const NavigationItem& item = top->navigationItem();
    content.title = item.title();
    content.titleView = item.titleView();
    content.leftView = item.leftView();
    content.rightView = item.rightView();
    // A back button needs a screen below, no left view and no hide request; it takes the lower
    // screen's title, or the default when that is empty.
    if (stack_.size() >= 2 && !item.leftView() && !item.hidesBackButton()) {
      const std::string& below = stack_[stack_.size() - 2]->navigationItem().title();
      content.backTitle = below.empty() ? std::string(kDefaultBackTitle) : below;
    }
  }
  bar_->setContent(std::move(content));
}

// The bar drops only by the part of the status bar that lies over this view: a container at window
// y 0 gets the full StatusBar::kHeight, one starting below the status bar gets 0.
double NavigationController::navigationBarTop() const {
  if (Application::shared().isStatusBarHidden()) return 0;
  double top = 0;
  // With no view or no window the offset counts as 0, giving the full status bar height.
  if (isViewLoaded() && container_->window()) top = container_->convertPointToView({0, 0}, nullptr).y;
  return std::max(0.0, StatusBar::kHeight - top);
}

// Before loading the bounds are empty, so the frame has zero size; the height never goes below 0.
Rect NavigationController::contentFrame() const {
  const Rect bounds = container_ ? container_->bounds() : Rect{};
  const double top = barHidden_ ? 0 : navigationBarTop() + NavigationBar::kHeight;
  return {0, top, bounds.width(), std::max(0.0, bounds.height() - top)};
}

void NavigationController::placeNavigationBar() {
  // A hidden bar keeps its place, wherever it was left.
  if (barHidden_) return;
  bar_->setFrame({0, navigationBarTop(), container_->bounds().width(), NavigationBar::kHeight});
}

// Does nothing before loadView; only the top screen's view is framed, as the others are not in the
// container.
void NavigationController::layoutContent() {
  if (!container_) return;
  placeNavigationBar();
  if (auto* top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
}

// Before loading only the flag and the bar's hidden state change; loadView applies barHidden_
// again.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (hidden == barHidden_) return;
  barHidden_ = hidden;
  if (!container_) {
    bar_->setHidden(hidden);
    return;
  }
  const bool slide = animated && container_->window() != nullptr;
  const Rect shown{0, navigationBarTop(), container_->bounds().width(), NavigationBar::kHeight};
  // Shifted up by its own maxY, the bar's bottom lands at 0: top 20 and height 44 give maxY 64, so
  // away starts at -44.
  const Rect away = shown.offsetBy(0, -shown.maxY());
  // When showing, the bar is unhidden first and, if sliding, starts above sight so it slides down.
  if (!hidden) {
    bar_->setHidden(false);
    if (slide) bar_->setFrame(away);
  }
  if (!slide) {
    bar_->setHidden(hidden);
    layoutContent();
    return;
  }
  std::weak_ptr<NavigationBar> weakBar = bar_;
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  animate(
      kBarSlideDuration, [&] {
        bar_->setFrame(hidden ? away : shown);
        layoutContent();
      },
      [weakSelf, weakBar, shown](bool) {
        auto self = weakSelf.lock();
        auto bar = weakBar.lock();
        // Nothing is done if the bar was shown again during the slide, so a quick hide then show
        // leaves it visible.
        if (!self || !bar || !static_cast<NavigationController&>(*self).barHidden_) return;
        // Out of sight: put away where it was, as a bar hidden at once is.
        bar->setHidden(true);
        bar->setFrame(shown);
      });
}

bool NavigationController::wantsBottomBarHidden() const {
  // The root is skipped; an empty stack starts at begin so no iterator passes end.
  return std::any_of(stack_.begin() + (stack_.empty() ? 0 : 1), stack_.end(),
                     [](const auto& screen) { return screen->hidesBottomBarWhenPushed(); });
}

void NavigationController::updateBottomBar() {
  // Without an enclosing tab bar controller nothing happens.
  if (auto* tabs = tabBarController()) tabs->updateTabBarVisibility();
}

}  // namespace ui
