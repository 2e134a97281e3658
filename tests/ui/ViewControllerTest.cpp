/*
 * Tests the view controller's lifecycle: lazy loading and unloading of its view, the order of
 * appearance callbacks when the window shows and during present and dismiss, and guarding against
 * repeated appearance calls. It also covers finding outlets and actions by name. `LoggingScreen`
 * appends "name event" to one log shared by every screen in a test, so the order across parent,
 * child and modal screens can be compared. An animated dismissal completes only when
 * `world.advance` moves time on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;

namespace {

// Keeps a reference to the log. Each test declares its `Log` before its screens, so the log is
// destroyed after them.
class LoggingScreen : public ViewController {
 public:
  LoggingScreen(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { log_.push_back(name_ + " didLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }
  void viewDidUnload() override { log_.push_back(name_ + " didUnload"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

}  // namespace

// `view()` loads on first call and returns the same view afterwards, with `viewDidLoad` logged
// once. The loaded view points back to its controller and is 320×480 in these tests.
TEST(ViewController, ViewLoadsOnceOnFirstUse) {
  testsupport::TestWorld world;
  Log log;
  auto screen = std::make_shared<LoggingScreen>("a", log);
  EXPECT_FALSE(screen->isViewLoaded());
  auto view = screen->view();
  EXPECT_EQ(screen->view(), view);
  EXPECT_EQ(log, (Log{"a didLoad"}));
  EXPECT_EQ(view->viewController(), screen.get());
  EXPECT_EQ(view->bounds().size, (graphics::Size{320, 480}));
  screen->unloadView();
  EXPECT_FALSE(screen->isViewLoaded());
  EXPECT_EQ(log.back(), "a didUnload");
}

// Adding the root to the window loads the root and then the child. Showing the window sends all
// `willAppear` calls before any `didAppear`, parent before child.
TEST(ViewController, RootAppearsWhenTheWindowShowsAndPresentDismissOrderTheCalls) {
  testsupport::TestWorld world;
  Log log;
  auto window = std::make_shared<Window>(graphics::Rect(0, 0, 320, 480));
  auto root = std::make_shared<LoggingScreen>("root", log);
  auto child = std::make_shared<LoggingScreen>("child", log);
  root->addChildViewController(child);
  root->view()->addSubview(child->view());
  window->setRootViewController(root);
  EXPECT_EQ(log, (Log{"root didLoad", "child didLoad"}));
  log.clear();
  window->makeKeyAndVisible();
  EXPECT_EQ(log, (Log{"root willAppear", "child willAppear", "root didAppear", "child didAppear"}));

  log.clear();
  auto modal = std::make_shared<LoggingScreen>("modal", log);
  bool presented = false;
  // A non-animated present makes every call inside the call itself, completion included: the
  // covered screens' `willDisappear` before the modal's `willAppear`, and each `did` after all the
  // `will`s.
  child->presentViewController(modal, false, [&] { presented = true; });
  EXPECT_TRUE(presented);
  EXPECT_EQ(modal->presentingViewController(), root.get());  // the screen covering the window presents
  EXPECT_EQ(log, (Log{"modal didLoad", "root willDisappear", "child willDisappear", "modal willAppear",
                      "root didDisappear", "child didDisappear", "modal didAppear"}));
  EXPECT_EQ(modal->view()->superview(), window.get());

  log.clear();
  // The animated dismissal sends the `will` calls at once. The `did` calls wait until the
  // animation has ended, which is after 0.2 s but by 0.4 s.
  modal->dismissViewController(true);
  EXPECT_EQ(log, (Log{"modal willDisappear", "root willAppear", "child willAppear"}));
  world.advance(0.2);
  EXPECT_EQ(log.size(), 3u);  // still moving
  world.advance(0.2);
  EXPECT_EQ(log, (Log{"modal willDisappear", "root willAppear", "child willAppear", "modal didDisappear",
                      "root didAppear", "child didAppear"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(modal->view()->superview(), nullptr);
}

// A second `begin` while appearing and a second `end` are ignored. So is a later `begin` to appear
// on a screen that has already appeared, so each callback is logged once.
TEST(ViewController, AppearanceCallsAreMadeOnceEvenWhenAskedTwice) {
  testsupport::TestWorld world;
  Log log;
  auto screen = std::make_shared<LoggingScreen>("s", log);
  screen->beginAppearanceTransition(true, false);
  screen->beginAppearanceTransition(true, false);
  screen->endAppearanceTransition();
  screen->endAppearanceTransition();
  screen->beginAppearanceTransition(true, false);
  EXPECT_EQ(log, (Log{"s didLoad", "s willAppear", "s didAppear"}));
}

// `outletNamed` and `actionNamed` return a pointer to the stored callable, or null for a name that
// was never declared.
TEST(ViewController, OutletsAndActionsAreFoundByName) {
  testsupport::TestWorld world;
  ViewController screen;
  std::shared_ptr<View> bound;
  int fired = 0;
  screen.declareOutlet("scrollView", [&](std::shared_ptr<View> v) { bound = std::move(v); });
  screen.declareAction("goback:", [&](View*) { ++fired; });
  auto v = std::make_shared<View>();
  (*screen.outletNamed("scrollView"))(v);
  (*screen.actionNamed("goback:"))(nullptr);
  EXPECT_EQ(bound, v);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(screen.outletNamed("missing"), nullptr);
  EXPECT_EQ(screen.actionNamed("missing:"), nullptr);
}
