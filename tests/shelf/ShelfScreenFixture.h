#pragma once
#include <memory>
#include <string>
#include <vector>

#include "components/TipOverlay.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "reader/UserProfile.h"
#include "shelf/BookListViewController.h"
#include "shelf/Cell.h"
#include "tests/shelf/ShelfFixtures.h"

namespace shelftest {

// A ShelfWorld whose bundle also has the built bundle's interface files,
// images and fonts, with the application and the reading state fresh.
class RealBundleWorld : public ShelfWorld {
 protected:
  RealBundleWorld() {
    const fs::path realBundle = realBundleDirectory();
    for (const char* entry : {"ui", "images", "fonts.conf"}) {
      if (fs::exists(realBundle / entry)) fs::create_directory_symlink(realBundle / entry, bundle.path() / entry);
    }
    graphics::Image::clearNamedCache();
    ui::Application::reset();
    UserProfile::resetForLaunch();
    ui::installInterfaceLoader();
  }
  ~RealBundleWorld() override {
    ui::Application::reset();
    UserProfile::resetForLaunch();
    graphics::Image::clearNamedCache();
  }

  // The built bundle, behind the test's own.
  fs::path realBundleDirectory() const {
    foundation::setBundleDirectory({});
    const fs::path real = foundation::bundleDirectory();
    foundation::setBundleDirectory(bundle.path());
    return real;
  }
};

// The shelf at tab 0 of a tab bar controller, in a window of the device's
// size, with the real bundle's interface files, images and built-in books at
// hand (copied in only when a test asks).
class ShelfScreen : public RealBundleWorld {
 protected:
  ~ShelfScreen() override { window.reset(); }

  void copyRealBuiltInBook(const std::string& title) {
    fs::copy(realBundleDirectory() / "epubs" / title, builtInFolder(title), fs::copy_options::recursive);
  }

  void show(graphics::Rect bounds = {0, 0, 320, 480}, std::shared_ptr<BookListViewController> shelf = nullptr) {
    window = std::make_shared<ui::Window>(bounds);
    screen = shelf ? std::move(shelf) : std::make_shared<BookListViewController>();
    navigation = std::make_shared<ui::NavigationController>(screen);
    std::vector<std::shared_ptr<ui::ViewController>> tabScreens = {navigation};
    for (int i = 1; i < 5; ++i) tabScreens.push_back(std::make_shared<ui::ViewController>());
    tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers(tabScreens);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    settle();
  }
  void settle(double seconds = 0.5) {
    world.advance(seconds);
    window->layoutIfNeeded();
  }

  std::shared_ptr<Cell> tile(int row, int column) const {
    return std::dynamic_pointer_cast<Cell>(screen->tableView()->tileAtPlace(row, column));
  }
  std::vector<std::string> titlesWithLastReadMark() const {
    std::vector<std::string> marked;
    for (int row = 0; row < screen->tableView()->numberOfRows(); ++row) {
      for (int column = 0; column < 4; ++column) {
        auto cell = tile(row, column);
        if (cell && !cell->lastReadImage()->image().isEmpty()) marked.push_back(cell->label()->text());
      }
    }
    return marked;
  }
  // The centre of a tile, in window coordinates.
  graphics::Point centreOf(int row, int column) const {
    auto cell = tile(row, column);
    return cell->convertPointToView({cell->bounds().size.width / 2, cell->bounds().size.height / 2}, nullptr);
  }
  ui::ViewController* topScreen() const { return navigation->topViewController(); }
  std::string lastTip() const { return screen->lastOverlay() ? screen->lastOverlay()->labelText() : ""; }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<BookListViewController> screen;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::TabBarController> tabs;
};

}  // namespace shelftest
