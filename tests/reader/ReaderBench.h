#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TouchInjector.h"
#include "reader/BookViewController.h"
#include "reader/ReaderGeometry.h"
#include "reader/ReaderInterfaceClasses.h"
#include "reader/UserProfile.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

// The built-in book's hand-over record, as the shelf fills it.
inline std::shared_ptr<EpubContent> builtInBook(const std::string& title = "青石渡") {
  auto content = std::make_shared<EpubContent>();
  const auto folder = foundation::bundleDirectory() / "epubs" / title;
  auto strings = [](const std::filesystem::path& file) {
    std::vector<std::string> out;
    if (auto list = foundation::readPropertyListFile(file); list && list->asArray()) {
      for (const auto& v : *list->asArray()) out.push_back(v.asString() ? *v.asString() : "");
    }
    return out;
  };
  content->set_spine(strings(folder / "spine.plist"));
  content->set_spineTitle(strings(folder / "spineTitle.plist"));
  content->setBookName(title);
  content->setPrePath(folder.string());
  return content;
}

// A reader over a book, pushed on a navigation controller in a tap-forwarding
// window, driven by touches on the manual clock. The reader is pushed as the
// shelf pushes it: the screen itself raises the reload flag when its view
// loads. The house banner arrives while the bench is being made, so no later
// step waits on it; while the first-run picture is up that changes nothing.
class ReaderBench {
 public:
  // `prepare` sees the reader before it is pushed, before its view loads.
  explicit ReaderBench(TestWorld& world, std::shared_ptr<EpubContent> book = builtInBook(),
                       const std::function<void(BookViewController&)>& prepare = {})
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
    reader = std::make_shared<BookViewController>(foundation::Device::isPhone568() ? "BookViewController2"
                                                                                   : "BookViewController");
    reader->setEPubContent(std::move(book));
    if (prepare) prepare(*reader);
    nav->pushViewController(reader, false);
    touches = std::make_unique<ui::TouchInjector>(*window);
    draw();
    world_.advance(AdStripView::kArrivalDelay);
    draw();
  }
  ~ReaderBench() {
    ui::Application::reset();
    UserProfile::resetForLaunch();
  }

  // The display pass: page views draw, and each draw updates the labels.
  void draw() { window->displayIfNeeded(); }
  void tap(double x, double y) {
    touches->tap({x, y});
    settle();
  }
  void drag(double x1, double x2, double seconds = 0.25) {
    touches->drag({x1, 200}, {x2, 200}, seconds);
    settle();
  }
  // The middle of the page: the zone that shows and hides the controls.
  graphics::Point middle() const { return {window->bounds().width() / 2, window->bounds().height() / 2}; }
  // The first tap on the page puts the first-run picture away; as the
  // controls are up when the reader opens, it also hides them.
  void putTipAway() { tap(middle().x, middle().y); }
  // Lets animations, tips and the scroll view finish, then draws.
  void settle(double seconds = 2) {
    world_.advance(seconds);
    draw();
  }
  // The page index shown in each of the three slots, left to right. A slot that
  // no page view fills exactly, or that two fill, reads as kNoPageInSlot.
  static constexpr uint32_t kNoPageInSlot = 0xBAD0BAD0u;
  std::vector<uint32_t> slots() const {
    const graphics::Size page = readerPageSize();
    std::vector<uint32_t> shown;
    for (int slot = 0; slot < 3; ++slot) {
      const graphics::Rect place(slot * page.width, 0, page.width, page.height);
      int filling = 0;
      uint32_t index = kNoPageInSlot;
      for (const JJTextView* view : {reader->textView1().get(), reader->textView2().get(), reader->textView3().get()}) {
        if (view->frame() != place) continue;
        ++filling;
        index = view->curPageIndex();
      }
      shown.push_back(filling == 1 ? index : kNoPageInSlot);
    }
    return shown;
  }
  uint32_t pages() const { return reader->detailItem()->estimatedPages(); }

  std::shared_ptr<TapDetectingWindow> window;
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<BookViewController> reader;
  std::unique_ptr<ui::TouchInjector> touches;

 private:
  TestWorld& world_;
};

}  // namespace testsupport
