#pragma once
#include <memory>
#include <optional>
#include <string>

#include "catalogue/DownloadObserver.h"
#include "platform/ui/Application.h"

namespace ui {
class TabBarController;
class Window;
}  // namespace ui

// Starts the application and answers its life-cycle events: the window with
// the tab screens at launch (the shelf at tab 0, the search screen's place at
// tab 4 with the download badge), the reading state written on leaving, the
// unfinished downloads resumed at launch and on return.
class AppDelegate : public ui::ApplicationDelegate,
                    public catalogue::DownloadObserver,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  static constexpr std::size_t kShelfTab = 0;
  static constexpr std::size_t kSearchTab = 4;

  bool didFinishLaunching(ui::Application& application) override;
  void willResignActive(ui::Application& application) override {}
  void didEnterBackground(ui::Application& application) override;
  void willEnterForeground(ui::Application& application) override;
  void continueDownload();
  void didBecomeActive(ui::Application& application) override {}
  void willTerminate(ui::Application& application) override;

  void downloadBadgeChanged(const std::optional<std::string>& badge) override;

  const std::shared_ptr<ui::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
  const std::shared_ptr<ui::TabBarController>& tabBarController() const { return tabBarController_; }

 private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::TabBarController> tabBarController_;
};
