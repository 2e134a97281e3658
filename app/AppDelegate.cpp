/*
 * Sets the application up at launch and answers its life-cycle events. Launch runs in a fixed
 * order: it clears stale temporary files, registers the interface classes, loads the main window
 * sized to the device screen, keeps that window and its tab bar controller, shows the window,
 * styles the bars, becomes the download queue's badge observer, resumes downloads and sets up the
 * rating prompt. Leaving the foreground and terminating both write the user profile. Returning to
 * the foreground notes the visit and resumes downloads again. Badge changes from the queue land on
 * the search tab's item.
 */
#include "app/AppDelegate.h"

#include "app/BarLook.h"
#include "app/InterfaceClasses.h"
#include "catalogue/BookFiles.h"
#include "catalogue/DownloadQueue.h"
#include "components/RatingPrompt.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TemporaryFiles.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/MainInterface.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "reader/UserProfile.h"

namespace {

// A process killed while it wrote leaves its temporary files behind; those of
// processes that are gone go at launch, those of another running instance stay.
void removeLeftoversOfGoneProcesses() {
  foundation::removeLeftoverTemporaryFiles({foundation::preferencesDirectory(), foundation::documentsDirectory(),
                                            foundation::cachesDirectory(), catalogue::booksFolder()},
                                           {catalogue::kDownloadTemporaryPrefix});
}

}  // namespace

bool AppDelegate::didFinishLaunching(ui::Application& application) {
  removeLeftoversOfGoneProcesses();
  // Screens made from interface files find their view classes by name.
  registerApplicationInterfaceClasses();
  ui::installInterfaceLoader();
  const auto device = foundation::Device::current();
  // The main interface file names classes such as TapDetectingWindow, so this load must follow the
  // registration and loader installation above.
  auto main = ui::MainInterface::load("MainWindow", graphics::Rect(0, 0, device.screenWidth, device.screenHeight));
  // On a load error launch reports failure and stops here, so window_ and tabBarController_ stay
  // null.
  if (!main.error.empty()) {
    foundation::logError("main interface file " + main.error);
    return false;
  }
  window_ = main.window;
  // The cast yields null when the root controller is not a tab bar controller;
  // downloadBadgeChanged checks for that.
  tabBarController_ = std::dynamic_pointer_cast<ui::TabBarController>(main.rootViewController);
  window_->makeKeyAndVisible();
  applyLaunchBarAppearance();
  // weak_from_this is empty unless the delegate is owned by a shared_ptr, as runNovelshelf makes
  // it; the queue holds it only weakly.
  catalogue::DownloadQueue::shared().setBadgeObserver(weak_from_this());
  continueDownload();
  // An empty identifier is used when the configuration has no storeIdentifier.
  RatingPrompt::shared().setStoreIdentifier(foundation::Config::string("storeIdentifier", ""));
  RatingPrompt::shared().noteLaunch(true);
  return true;
}

void AppDelegate::downloadBadgeChanged(const std::optional<std::string>& badge) {
  // A badge is dropped when there is no tab bar or it has too few tabs: with 4 screens the size 4
  // is not above kSearchTab 4.
  if (!tabBarController_ || tabBarController_->viewControllers().size() <= kSearchTab) return;
  tabBarController_->viewControllers()[kSearchTab]->tabBarItem().setBadgeValue(badge);
}

void AppDelegate::didEnterBackground(ui::Application&) { UserProfile::sync(); }

void AppDelegate::willEnterForeground(ui::Application&) {
  RatingPrompt::shared().noteForeground(true);
  continueDownload();
}

void AppDelegate::continueDownload() { catalogue::DownloadQueue::shared().continueDownload(); }

void AppDelegate::willTerminate(ui::Application&) { UserProfile::sync(); }
