/*
 * Keeps a list of child screens, the index of the selected one and a tab bar whose items mirror
 * the screens' tab bar items. setViewControllers and select swap the shown screen's view inside
 * the container view, just below the tab bar, and send appearance callbacks only while this
 * controller is itself appearing or appeared. Each listed screen's item change handler points back
 * to refreshTabBarItems, so edits to an item reach the bar. layoutContent pins the bar to the
 * container's bottom and gives the shown view contentFrame, which loses the bar's height unless
 * the bar is hidden.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"

namespace ui {

using graphics::Rect;

// The tap callback captures this; the bar is shared through tabBar() and can be held elsewhere, so
// the destructor clears the callback.
TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {
  tabBar_->onItemTapped = [this](std::size_t index) { itemTapped(index); };
}

TabBarController::~TabBarController() {
  tabBar_->onItemTapped = {};
  if (container_) container_->onLayout = {};
  // Only screens still listed carry a handler that captures this; screens dropped earlier had
  // theirs cleared in setViewControllers.
  for (auto& screen : screens_) screen->tabBarItem().setChangeHandler({});
}

// If a screen was selected before the view loaded, its view goes in now, under the bar so the bar
// draws over it; visibility is settled before layoutContent so contentFrame already knows whether
// the bar is hidden.
void TabBarController::loadView() {
  const auto device = foundation::Device::current();
  container_ = std::make_shared<ContainerView>(Rect(0, 0, device.screenWidth, device.screenHeight));
  container_->onLayout = [this] { layoutContent(); };
  container_->addSubview(tabBar_);
  setView(container_);
  if (auto* shown = selectedViewController()) container_->insertSubviewBelow(shown->view(), tabBar_.get());
  updateTabBarVisibility();
  layoutContent();
}

// Appearing counts too, so a selection changed during this controller's own appearance still gives
// the screens their callbacks.
bool TabBarController::isOnScreen() const {
  return appearance() == Appearance::appeared || appearance() == Appearance::appearing;
}

ViewController* TabBarController::selectedViewController() const {
  // kNoSelection is SIZE_MAX and never below the size, so it yields nullptr like any index out of
  // range.
  return selected_ < screens_.size() ? screens_[selected_].get() : nullptr;
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> screens) {
  // Null entries are dropped first, so every screen below can be dereferenced.
  std::erase_if(screens, [](const auto& s) { return !s; });
  auto shown = selected_ < screens_.size() ? screens_[selected_] : nullptr;
  for (auto& screen : screens_) {
    if (std::find(screens.begin(), screens.end(), screen) != screens.end()) continue;
    screen->tabBarItem().setChangeHandler({});
    // The shown screen is kept as a child for now; it leaves its parent only after its view is
    // taken out below.
    if (screen != shown && screen->parentViewController() == this) screen->removeFromParentViewController();
  }
  screens_ = std::move(screens);
  for (auto& screen : screens_) {
    if (screen->parentViewController() != this) addChildViewController(screen);
    screen->tabBarItem().setChangeHandler([this] { refreshTabBarItems(); });
  }
  refreshTabBarItems();
  // Example: selected 2 and a new list of 5 keeps 2; a new list of 2 falls back to 0; an empty
  // list gives kNoSelection.
  const std::size_t index = screens_.empty() ? kNoSelection : (selected_ < screens_.size() ? selected_ : 0);
  // The screen shown before goes even when its index stays.
  selected_ = kNoSelection;
  if (shown) {
    const bool kept = std::find(screens_.begin(), screens_.end(), shown) != screens_.end();
    // The same screen still at the same index: only the bar and visibility are refreshed, with no
    // appearance callbacks and no view moves.
    if (kept && index < screens_.size() && screens_[index] == shown) {
      selected_ = index;
      tabBar_->setSelectedIndex(index);
      updateTabBarVisibility();
      return;
    }
    // With selected_ reset, select sees no screen to leave, so the old screen's disappearance is
    // sent here, around its view's removal.
    if (isViewLoaded() && isOnScreen()) shown->beginAppearanceTransition(false, false);
    if (shown->isViewLoaded() && shown->view()->superview() == container_.get()) shown->view()->removeFromSuperview();
    if (isViewLoaded() && isOnScreen()) shown->endAppearanceTransition();
    if (!kept && shown->parentViewController() == this) shown->removeFromParentViewController();
  }
  // Without screens the bar is cleared instead.
  if (index != kNoSelection) select(index);
  else tabBar_->setSelectedIndex(std::nullopt);
}

void TabBarController::setSelectedIndex(std::size_t index) {
  // Reselecting the current index does nothing; a tap on the selected tab goes through itemTapped
  // instead.
  if (index >= screens_.size() || index == selected_) return;
  select(index);
}

void TabBarController::setSelectedViewController(const ViewController* screen) {
  for (std::size_t i = 0; i < screens_.size(); ++i) {
    // The first match wins; a screen that is not listed changes nothing.
    if (screens_[i].get() == screen) return setSelectedIndex(i);
  }
}

// Order: the old screen begins disappearing, the new view goes under the bar and is laid out, the
// new screen begins appearing, the old view is removed, then both end. Before the view loads only
// the index and the bar change; loadView inserts the view later.
void TabBarController::select(std::size_t index) {
  auto from = selected_ < screens_.size() ? screens_[selected_] : nullptr;
  auto to = screens_[index];
  selected_ = index;
  tabBar_->setSelectedIndex(index);
  if (!isViewLoaded()) {
    updateTabBarVisibility();
    return;
  }
  const bool calls = isOnScreen();
  const auto& toView = to->view();
  if (calls && from) from->beginAppearanceTransition(false, false);
  // selected_ is already the new index here, so visibility follows the incoming screen before its
  // view is framed.
  updateTabBarVisibility();
  container_->insertSubviewBelow(toView, tabBar_.get());
  layoutContent();
  if (calls) to->beginAppearanceTransition(true, false);
  if (from && from->isViewLoaded() && from->view()->superview() == container_.get()) from->view()->removeFromSuperview();
  if (calls && from) from->endAppearanceTransition();
  if (calls) to->endAppearanceTransition();
}

void TabBarController::itemTapped(std::size_t index) {
  if (index >= screens_.size()) return;
  auto screen = screens_[index];
  auto delegate = delegate_.lock();
  // The delegate may veto the tap; when it allows it, didSelect is also sent for a tap on the
  // already selected tab.
  if (delegate && !delegate->shouldSelectViewController(*this, *screen)) return;
  if (index == selected_) {
    // The selected tab tapped again goes back to its first screen.
    if (auto* navigation = screen->asNavigationController()) navigation->popToRootViewController(true);
  } else {
    select(index);
  }
  if (delegate) delegate->didSelectViewController(*this, *screen);
}

void TabBarController::refreshTabBarItems() {
  std::vector<TabBar::Item> items;
  items.reserve(screens_.size());
  for (const auto& screen : screens_) {
    const TabBarItem& item = screen->tabBarItem();
    items.push_back({item.title(), item.image(), item.selectedImage(), item.badgeValue()});
  }
  tabBar_->setItems(std::move(items));
  // The selection is set again after the new items, or cleared while selected_ is kNoSelection.
  tabBar_->setSelectedIndex(selected_ < screens_.size() ? std::optional<std::size_t>(selected_) : std::nullopt);
}

void TabBarController::updateTabBarVisibility() {
  auto* navigation = selectedViewController() ? selectedViewController()->asNavigationController() : nullptr;
  const bool hidden = navigation && navigation->wantsBottomBarHidden();
  // An unchanged state returns early and spares a relayout.
  if (hidden == tabBarHidden_) return;
  tabBarHidden_ = hidden;
  tabBar_->setHidden(hidden);
  layoutContent();
}

Rect TabBarController::contentFrame() const {
  const Rect bounds = container_ ? container_->bounds() : Rect{};
  const double barHeight = tabBarHidden_ ? 0 : TabBar::kHeight;
  // Example: a 320 by 568 container gives 320 by 519 with the bar shown and 320 by 568 with it
  // hidden; max keeps the height at least 0 when the container is shorter than the bar.
  return {0, 0, bounds.width(), std::max(0.0, bounds.height() - barHeight)};
}

void TabBarController::layoutContent() {
  if (!container_) return;
  const Rect bounds = container_->bounds();
  // The bar keeps its place at the bottom even while hidden; only contentFrame changes with it.
  tabBar_->setFrame({0, bounds.height() - TabBar::kHeight, bounds.width(), TabBar::kHeight});
  auto* shown = selectedViewController();
  if (!shown || !shown->isViewLoaded()) return;
  shown->view()->setFrame(contentFrame());
  // The shown screen places its own views now, not at the next display pass.
  shown->view()->layoutIfNeeded();
}

}  // namespace ui
