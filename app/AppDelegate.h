#pragma once
#include <memory>

#include "platform/ui/Application.h"

namespace ui {
class ViewController;
class Window;
}  // namespace ui

// Starts the application and answers its life-cycle events: the window and
// its root screen at launch, the reading state written on leaving, the
// unfinished downloads resumed at launch and on return.
class AppDelegate : public ui::ApplicationDelegate {
 public:
  bool didFinishLaunching(ui::Application& application) override;
  void willResignActive(ui::Application& application) override {}
  void didEnterBackground(ui::Application& application) override;
  void willEnterForeground(ui::Application& application) override;
  void continueDownload();
  void didBecomeActive(ui::Application& application) override {}
  void willTerminate(ui::Application& application) override;

  const std::shared_ptr<ui::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
  const std::shared_ptr<ui::ViewController>& rootViewController() const { return rootViewController_; }

 private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> rootViewController_;
};
