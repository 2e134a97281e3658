// The window host composites only what changed from one frame to the next.
// Through a reading journey, frame after frame, what it shows must be the
// picture drawn whole.
#include <gtest/gtest.h>

#include <string>

#include "app/AppDelegate.h"
#include "platform/foundation/Device.h"
#include "platform/host/ScreenPicture.h"
#include "platform/host/VisibleViews.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "reader/UserProfile.h"
#include "tests/support/PixelComparison.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The application on the manual clock, a frame composited every 60th of a
// second and held to the picture drawn whole.
class Journey {
 public:
  explicit Journey(testsupport::TestWorld& world) : world_(world) {
    ui::Application::reset();
    ui::BarAppearance::reset();
    UserProfile::resetForLaunch();
    ui::Application::shared().setDelegate(delegate_);
    ui::Application::shared().finishLaunching();
    const auto device = foundation::Device::current();
    screen_ = {device.screenWidth, device.screenHeight};
    scale_ = device.scale;
    run(0.5);
  }
  ~Journey() {
    ui::Application::reset();
    ui::BarAppearance::reset();
    UserProfile::resetForLaunch();
  }

  // Frames for `seconds`; false once a frame was not the whole picture.
  bool run(double seconds) {
    for (double left = seconds; left > 1e-9 && !failed_; left -= kFrame) frame();
    return !failed_;
  }
  bool tap(graphics::Point at) {
    ui::TouchInjector fingers(window());
    fingers.down(at);
    frame();
    frame();
    fingers.up(at);
    return run(1);
  }
  bool tapText(const std::string& text) {
    const auto place = host::placeShowingText(window(), text);
    if (!place) {
      ADD_FAILURE() << "nothing shows " << text;
      return false;
    }
    return tap(place->center());
  }
  bool swipe(graphics::Point from, graphics::Point to) {
    ui::TouchInjector fingers(window());
    fingers.down(from);
    constexpr int kMoves = 18;
    for (int i = 1; i <= kMoves && !failed_; ++i) {
      fingers.moveTo({from.x + (to.x - from.x) * i / kMoves, from.y + (to.y - from.y) * i / kMoves});
      frame();
    }
    fingers.up(to);
    return run(1);
  }
  int partialFrames() const { return partialFrames_; }

 private:
  ui::Window& window() const { return *delegate_->window(); }

  // The picture is drawn whole first: a display pass may leave work that the
  // next one does (a page moved by the drag is laid out again), and both
  // pictures must be of the same moment.
  void frame() {
    world_.advance(kFrame);
    auto& application = ui::Application::shared();
    const graphics::Bitmap whole = host::renderScreen(application, screen_, scale_, "09:41");
    const graphics::Bitmap& shown = frames_.render(application, screen_, scale_, "09:41");
    const std::string difference = testsupport::pixelDifference(shown, whole);
    if (!difference.empty()) {
      ADD_FAILURE() << "frame " << count_ << ": " << difference;
      failed_ = true;
    }
    const auto& damage = frames_.damage();
    if (!damage.isEmpty() && damage.area() < shown.pixelWidth() * double(shown.pixelHeight())) ++partialFrames_;
    ++count_;
  }

  testsupport::TestWorld& world_;
  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
  host::ScreenCompositor frames_;
  graphics::Size screen_;
  double scale_ = 2;
  int count_ = 0;
  int partialFrames_ = 0;
  bool failed_ = false;
};

}  // namespace

class ScreenDamageJourney : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenDamageJourney, EveryFrameOfAReadingIsThePictureDrawnWhole) {
  testsupport::TestWorld world;
  testsupport::ScopedDevice scoped(GetParam());
  Journey journey(world);
  const graphics::Size screen{foundation::Device::current().screenWidth, foundation::Device::current().screenHeight};
  const graphics::Point middle{screen.width / 2, screen.height / 2};
  ASSERT_TRUE(journey.tapText("青石渡"));
  ASSERT_TRUE(journey.run(2.5));     // the banner arrives and settles
  ASSERT_TRUE(journey.tap(middle));  // the first-run picture goes, the controls hide
  ASSERT_TRUE(journey.swipe({screen.width - 20, 250}, {20, 250}));
  ASSERT_TRUE(journey.swipe({screen.width - 20, 250}, {20, 250}));
  ASSERT_TRUE(journey.tap({20, middle.y}));  // back a page
  ASSERT_TRUE(journey.tap(middle));          // the controls
  ASSERT_TRUE(journey.tapText("书架"));
  ASSERT_TRUE(journey.run(0.5));
  // Many of those frames changed only a part of the screen.
  EXPECT_GT(journey.partialFrames(), 20);
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenDamageJourney, ::testing::Values("phone", "phone568", "tablet"));
