/*
 * Checks that a screen presented modally from inside a navigation controller slides or fades in
 * and out with its chosen style and makes its life-cycle calls in order. Each case presents
 * animated, samples the view 0.15 seconds in, settles, then dismisses and samples again.
 */
#include <gtest/gtest.h>

#include "platform/ui/AnimationEngine.h"
#include "platform/ui/NavigationController.h"
#include "tests/ui/ScreenTesting.h"

using namespace ui;
using uitest::CallLog;

namespace {

class ModalPresentationTest : public uitest::ScreenFixture {
 protected:
  // Runs the animation engine once so the presentation state matches the manual clock's current
  // time.
  LayerState presented(const View& view) {
    AnimationEngine::shared().update();
    return view.presentationState();
  }
};

TEST_F(ModalPresentationTest, CoverVerticalSlidesUpAndDownAndCrossDissolveFades) {
  auto root = screen("root");
  auto navigation = std::make_shared<NavigationController>(root);
  show(navigation);

  struct Case {
    const char* name;
    ViewController::ModalTransition style;
  };
  for (const Case& c : {Case{"slide", ViewController::ModalTransition::coverVertical},
                        Case{"fade", ViewController::ModalTransition::crossDissolve}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto modal = screen("modal");
    modal->setModalTransitionStyle(c.style);
    root->presentViewController(modal, true);
    // The presenter recorded is the navigation controller that holds root, not root itself.
    EXPECT_EQ(modal->presentingViewController(), navigation.get());
    world.advance(0.15);
    const LayerState midway = presented(*modal->view());
    if (c.style == ViewController::ModalTransition::coverVertical) {
      // The window is 480 high, so a resting view's centre is at y 240 and one just below the
      // screen is at 720; part way through the slide the centre lies strictly between them.
      EXPECT_GT(midway.center.y, 240 + 1);
      EXPECT_LT(midway.center.y, 240 + 480 - 1);
    } else {
      EXPECT_GT(midway.alpha, 0.01);
      EXPECT_LT(midway.alpha, 0.99);
    }
    EXPECT_EQ(log.back(), "modal willAppear");
    settleMotion();
    EXPECT_EQ(log, (CallLog{"modal didLoad", "root willDisappear", "modal willAppear", "root didDisappear",
                            "modal didAppear"}));
    EXPECT_EQ(modal->view()->frame(), window->bounds());
    EXPECT_EQ(presented(*modal->view()).alpha, 1.0);

    log.clear();
    modal->dismissViewController(true);
    world.advance(0.15);
    const LayerState leaving = presented(*modal->view());
    if (c.style == ViewController::ModalTransition::coverVertical) EXPECT_GT(leaving.center.y, 240 + 1);
    else EXPECT_LT(leaving.alpha, 0.99);
    settleMotion();
    EXPECT_EQ(log, (CallLog{"modal willDisappear", "root willAppear", "modal didDisappear", "root didAppear"}));
    // After dismissal the view has left the window, but its frame and alpha are back at their
    // resting values for either style.
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(modal->view()->frame(), window->bounds()) << "ready to be shown again";
    EXPECT_EQ(modal->view()->alpha(), 1.0);
  }
}

}  // namespace
