#include "app/AppDelegate.h"

#include "app/BarLook.h"
#include "app/PlaceholderScreen.h"
#include "catalogue/DownloadQueue.h"
#include "platform/foundation/Device.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/TapDetectingWindow.h"
#include "reader/UserProfile.h"
#include "shelf/BookListViewController.h"

std::shared_ptr<ui::TabBarController> AppDelegate::makeTabs() {
  auto shelf = std::make_shared<ui::NavigationController>(std::make_shared<BookListViewController>());
  shelf->setTitle("书架");
  auto placeholder = [](const char* title, const char* what) {
    return std::make_shared<ui::NavigationController>(
        std::make_shared<PlaceholderScreen>(title, std::string("placeholder: ") + what + " is being built"));
  };
  std::vector<std::shared_ptr<ui::ViewController>> tabs = {
      shelf,
      placeholder("最新", "the list of newest books"),
      placeholder("专题", "the topics screen"),
      placeholder("标签", "the tags screen"),
      placeholder("搜索", "the search screen"),
  };
  for (std::size_t i = 1; i < tabs.size(); ++i) {
    tabs[i]->setTitle(tabs[i]->childViewControllers().empty() ? "" : tabs[i]->childViewControllers()[0]->title());
  }
  auto tabBar = std::make_shared<ui::TabBarController>();
  tabBar->setViewControllers(std::move(tabs));
  return tabBar;
}

bool AppDelegate::didFinishLaunching(ui::Application& application) {
  // Screens made from interface files find their view classes by name.
  registerReaderInterfaceClasses();
  ui::installInterfaceLoader();
  const auto device = foundation::Device::current();
  if (!window_) {
    window_ = std::make_shared<TapDetectingWindow>(graphics::Rect(0, 0, device.screenWidth, device.screenHeight));
  }
  tabBarController_ = makeTabs();
  window_->setRootViewController(tabBarController_);
  window_->makeKeyAndVisible();
  applyLaunchBarAppearance();
  catalogue::DownloadQueue::shared().setBadgeObserver(weak_from_this());
  continueDownload();
  return true;
}

void AppDelegate::downloadBadgeChanged(const std::optional<std::string>& badge) {
  if (!tabBarController_ || tabBarController_->viewControllers().size() <= kSearchTab) return;
  tabBarController_->viewControllers()[kSearchTab]->tabBarItem().setBadgeValue(badge);
}

void AppDelegate::didEnterBackground(ui::Application&) { UserProfile::sync(); }

void AppDelegate::willEnterForeground(ui::Application&) { continueDownload(); }

void AppDelegate::continueDownload() { catalogue::DownloadQueue::shared().continueDownload(); }

void AppDelegate::willTerminate(ui::Application&) { UserProfile::sync(); }
