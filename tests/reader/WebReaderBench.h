#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TouchInjector.h"
#include "reader/BookViewControllerweb.h"
#include "reader/ReaderGeometry.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/UserProfile.h"
#include "tests/reader/ReaderBench.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

// The web-view reader over a book, pushed on a navigation controller in a
// tap-forwarding window the size of the device's screen, on the manual clock.
class WebReaderBench {
 public:
  explicit WebReaderBench(TestWorld& world, std::shared_ptr<EpubContent> book = builtInBook(),
                          std::function<void(BookViewControllerweb&)> beforeLoad = {})
      : world_(world) {
    ui::Application::reset();
    UserProfile::resetForLaunch();
    registerReaderInterfaceClasses();
    ui::installInterfaceLoader();
    const graphics::Size size = readerPageSize();
    window = std::make_shared<TapDetectingWindow>(graphics::Rect(0, 0, size.width, size.height));
    window->makeKeyAndVisible();
    nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(nav);
    reader = std::make_shared<BookViewControllerweb>(foundation::Device::isPhone568() ? "BookViewControllerweb2"
                                                                                      : "BookViewControllerweb");
    reader->setEPubContent(std::move(book));
    if (beforeLoad) beforeLoad(*reader);
    UserProfile::setShouldReload(true);
    nav->pushViewController(reader, false);
    touches = std::make_unique<ui::TouchInjector>(*window);
    settle();
  }
  ~WebReaderBench() {
    ui::Application::reset();
    UserProfile::resetForLaunch();
  }

  // Lets loads, animations and tips finish, then lays out and draws.
  void settle(double seconds = 2) {
    world_.advance(seconds);
    window->layoutIfNeeded();
    window->displayIfNeeded();
  }
  // A tap as the window reports it to the reader.
  void tapAt(double x, double y) {
    reader->userDidTapView({std::to_string(x), std::to_string(y)});
    settle();
  }
  // A finger across the page, right to left for a negative distance.
  void swipe(double distance) {
    const graphics::Size size = readerPageSize();
    const double from = distance < 0 ? size.width - 40 : 40;
    touches->drag({from, size.height / 2}, {from + distance, size.height / 2}, 0.15);
    settle();
  }
  std::string bottomLine() const { return reader->bottomLabel()->text(); }
  std::string topLine() const { return reader->topLabel()->text(); }
  double scrollOffset() const { return reader->webView()->scrollView()->contentOffset().x; }

  std::shared_ptr<TapDetectingWindow> window;
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<BookViewControllerweb> reader;
  std::unique_ptr<ui::TouchInjector> touches;

 private:
  TestWorld& world_;
};

}  // namespace testsupport
