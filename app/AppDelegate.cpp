#include "app/AppDelegate.h"

#include "app/PlaceholderScreen.h"
#include "catalogue/DownloadQueue.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Window.h"
#include "reader/UserProfile.h"

bool AppDelegate::didFinishLaunching(ui::Application& application) {
  const auto device = foundation::Device::current();
  if (!window_) window_ = std::make_shared<ui::Window>(graphics::Rect(0, 0, device.screenWidth, device.screenHeight));
  // Until the shelf and the tab screens exist, a placeholder stands at the root.
  rootViewController_ = std::make_shared<PlaceholderScreen>();
  window_->setRootViewController(rootViewController_);
  window_->makeKeyAndVisible();
  continueDownload();
  return true;
}

void AppDelegate::didEnterBackground(ui::Application&) { UserProfile::sync(); }

void AppDelegate::willEnterForeground(ui::Application&) { continueDownload(); }

void AppDelegate::continueDownload() { catalogue::DownloadQueue::shared().continueDownload(); }

void AppDelegate::willTerminate(ui::Application&) { UserProfile::sync(); }
