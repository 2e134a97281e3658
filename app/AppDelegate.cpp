#include "app/AppDelegate.h"

#include "app/BarLook.h"
#include "app/PlaceholderScreen.h"
#include "catalogue/BookFiles.h"
#include "catalogue/DownloadQueue.h"
#include "components/RatingPrompt.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TemporaryFiles.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/MainInterface.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/TapDetectingWindow.h"
#include "reader/UserProfile.h"
#include "shelf/BookListViewController.h"

namespace {

// The classes the main interface file names, beyond the toolkit's own.
void registerMainInterfaceClasses() {
  ui::MainInterface::registerWindow("TapDetectingWindow", [](const graphics::Rect& frame) {
    return std::make_shared<TapDetectingWindow>(frame);
  });
  ui::MainInterface::registerController("BookListViewController", [](const nlohmann::json&) {
    return std::make_shared<BookListViewController>();
  });
  ui::MainInterface::registerController("PlaceholderScreen", [](const nlohmann::json& node) {
    const auto title = ui::interface_values::textMember(node, "title", "");
    const auto note = ui::interface_values::textMember(node, "note", "");
    return title && note ? std::make_shared<PlaceholderScreen>(*title, *note) : nullptr;
  });
}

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
  registerReaderInterfaceClasses();
  ui::installInterfaceLoader();
  registerMainInterfaceClasses();
  const auto device = foundation::Device::current();
  auto main = ui::MainInterface::load("MainWindow", graphics::Rect(0, 0, device.screenWidth, device.screenHeight));
  if (!main.error.empty()) {
    foundation::logError("main interface file " + main.error);
    return false;
  }
  window_ = main.window;
  tabBarController_ = std::dynamic_pointer_cast<ui::TabBarController>(main.rootViewController);
  window_->makeKeyAndVisible();
  applyLaunchBarAppearance();
  catalogue::DownloadQueue::shared().setBadgeObserver(weak_from_this());
  continueDownload();
  RatingPrompt::shared().setStoreIdentifier(foundation::Config::string("storeIdentifier", ""));
  RatingPrompt::shared().noteLaunch(true);
  return true;
}

void AppDelegate::downloadBadgeChanged(const std::optional<std::string>& badge) {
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
