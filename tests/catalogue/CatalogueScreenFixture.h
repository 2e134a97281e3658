#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/FetchQueue.h"
#include "components/TipOverlay.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "reader/UserProfile.h"
#include "tests/catalogue/CatalogueFixtures.h"
#include "tests/support/TestEnvironment.h"

namespace cataloguetest {

// A catalogue screen in the tab bar as the main interface file places it,
// against a catalogue server of the test's own, with the bundle's interface
// files and images.
class CatalogueScreens : public ::testing::Test {
 protected:
  CatalogueScreens() {
    graphics::Image::clearNamedCache();
    ui::Application::reset();
    UserProfile::resetForLaunch();
    ui::installInterfaceLoader();
    server.becomeDefaultCatalogue();
  }
  ~CatalogueScreens() override {
    FetchQueue::sharedQueue().abortAll();
    world.settle();
    window.reset();
    ui::Application::reset();
    UserProfile::resetForLaunch();
    graphics::Image::clearNamedCache();
  }

  // Five tabs of navigation controllers; `screen` is the root of `tab`, which
  // is selected before the window shows (so its view loads while selected).
  // With `settled` false the test goes on at once, while loads run (a settle
  // would wait for a document the server holds back).
  void showInTabs(const std::shared_ptr<ui::ViewController>& screen, int tab, bool settled = true) {
    const auto device = foundation::Device::current();
    window = std::make_shared<ui::Window>(graphics::Rect(0, 0, device.screenWidth, device.screenHeight));
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    navigations.clear();
    for (int i = 0; i < 5; ++i) {
      auto root = i == tab ? screen : std::make_shared<ui::ViewController>();
      navigations.push_back(std::make_shared<ui::NavigationController>(root));
      screens.push_back(navigations.back());
    }
    tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers(screens);
    tabs->setSelectedIndex(static_cast<std::size_t>(tab));
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    if (settled) settle();
  }
  // Lets the loads finish and the motion end.
  void settle(double seconds = 1.0) {
    world.advance(seconds);
    window->layoutIfNeeded();
  }
  ui::ViewController* topOf(int tab) const { return navigations.at(static_cast<std::size_t>(tab))->topViewController(); }

  // The bar button titles of a screen: left, right ("" for none).
  static std::pair<std::string, std::string> barTitles(ui::ViewController& screen) {
    auto title = [](const std::shared_ptr<ui::View>& view) {
      auto button = std::dynamic_pointer_cast<ui::Button>(view);
      return button ? button->currentTitle() + " " + std::to_string(static_cast<int>(button->frame().width())) : "";
    };
    return {title(screen.navigationItem().leftView()), title(screen.navigationItem().rightView())};
  }

  std::string serveBooks(const std::string& path, const std::vector<BookFields>& books) {
    std::string items;
    for (const auto& book : books) items += bookItem(book);
    server.serve(path, bookList(items));
    return server.root() + path.substr(1);
  }

  testsupport::TestWorld world;
  testsupport::ScopedDevice device{"phone"};
  CatalogueTestServer server;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::TabBarController> tabs;
  std::vector<std::shared_ptr<ui::NavigationController>> navigations;
};

}  // namespace cataloguetest
