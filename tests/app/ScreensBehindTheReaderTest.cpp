#include <gtest/gtest.h>

#include <functional>

#include "app/AppDelegate.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "reader/BookViewController.h"
#include "reader/UserProfile.h"
#include "shelf/BookListViewController.h"
#include "shelf/Cell.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Views of the tree under `view` that hold drawn pixels.
int viewsWithPixels(const ui::View& view) {
  int count = view.layer().backing() ? 1 : 0;
  for (const auto& subview : view.subviews()) count += viewsWithPixels(*subview);
  return count;
}

struct App {
  std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
  testsupport::TestWorld& world;
  explicit App(testsupport::TestWorld& w) : world(w) {
    ui::Application::reset();
    ui::BarAppearance::reset();
    UserProfile::resetForLaunch();
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().finishLaunching();
    settle();
  }
  ~App() {
    ui::Application::reset();
    ui::BarAppearance::reset();
    UserProfile::resetForLaunch();
  }
  ui::Window& window() const { return *delegate->window(); }
  ui::NavigationController& shelfNavigation() const {
    return dynamic_cast<ui::NavigationController&>(*delegate->tabBarController()->viewControllers()[AppDelegate::kShelfTab]);
  }
  BookListViewController& shelf() const {
    return dynamic_cast<BookListViewController&>(*shelfNavigation().childViewControllers().front());
  }
  void settle(double seconds = 1) {
    world.advance(seconds);
    window().displayIfNeeded();
  }
  void openFirstBook() {
    auto cell = shelf().tableView()->tileAtPlace(0, 0);
    ui::TouchInjector(window()).tap(cell->convertPointToView({cell->bounds().width() / 2, cell->bounds().height() / 2}, nullptr));
    settle(2);
  }
  BookViewController* reader() const { return dynamic_cast<BookViewController*>(shelfNavigation().topViewController()); }
};

}  // namespace

// What the reader covers is not seen: the shelf and a catalogue tab visited
// before hold no drawn pixels while the reader is up, and the shelf, shown
// again, draws what it showed before. Its shelf art is held once for every tile.
TEST(ScreensBehindTheReader, KeepNoPixelsAndDrawTheSameWhenShownAgain) {
  for (const char* device : {"phone", "tablet"}) {
    SCOPED_TRACE(device);
    testsupport::TestWorld world;
    testsupport::ScopedDevice scoped(device);
    UserProfile::setBookTag("青石渡");  // the shelf marks the book read last, before and after
    App app(world);
    auto& tabs = *app.delegate->tabBarController();
    tabs.setSelectedIndex(1);
    app.settle();
    const auto catalogue = tabs.viewControllers()[1]->view();
    ASSERT_GT(viewsWithPixels(*catalogue), 0);
    tabs.setSelectedIndex(AppDelegate::kShelfTab);
    app.settle();
    const auto shelfView = app.shelf().view();
    ASSERT_GT(viewsWithPixels(*shelfView), 0);
    const graphics::Bitmap before = app.window().render();

    const auto first = std::dynamic_pointer_cast<Cell>(app.shelf().tableView()->tileAtPlace(0, 0));
    const auto second = std::dynamic_pointer_cast<Cell>(app.shelf().tableView()->tileAtPlace(0, 1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->backgroudImage()->image().cairoSurface(), second->backgroudImage()->image().cairoSurface());

    app.openFirstBook();
    ASSERT_NE(app.reader(), nullptr);
    EXPECT_EQ(viewsWithPixels(*shelfView), 0);
    EXPECT_EQ(viewsWithPixels(*catalogue), 0);
    EXPECT_GT(viewsWithPixels(app.window()), 0);

    app.reader()->goback();
    app.settle();
    ASSERT_EQ(app.reader(), nullptr);
    const graphics::Bitmap after = app.window().render();
    ASSERT_EQ(after.pixelWidth(), before.pixelWidth());
    ASSERT_EQ(after.pixelHeight(), before.pixelHeight());
    // Under the status bar the window's own background shows, which the
    // reader gave its paper.
    const int belowStatusBar = static_cast<int>(20 * after.scale());
    for (int y = belowStatusBar; y < before.pixelHeight(); ++y)
      for (int x = 0; x < before.pixelWidth(); ++x) ASSERT_EQ(after.pixelAt(x, y), before.pixelAt(x, y)) << x << "," << y;
  }
}
