// The window host's frames composite only what changed since the frame before:
// each such frame must be, pixel for pixel, the picture drawn whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Transform3D.h"
#include "platform/host/ScreenPicture.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/PixelComparison.h"
#include "tests/support/TestEnvironment.h"

namespace {

using graphics::Color;
using graphics::Fill;
using graphics::Rect;

// The screen in points. At kScale 2 a frame is 640 by 960 pixels, so a whole-screen damage area is
// 614400 pixels and the half-screen bound is 307200.
constexpr graphics::Size kScreen{320, 480};
constexpr double kScale = 2;

// Builds a plain view with the given frame and one solid colour; it is returned as a shared
// pointer so that the Scene can keep it as a member and also add it to the tree.
std::shared_ptr<ui::View> coloured(const Rect& frame, Color color) {
  auto view = std::make_shared<ui::View>(frame);
  view->setBackgroundColor(Fill(color));
  return view;
}

// A picture with something in every pixel, so that a stale one shows.
graphics::Image gradient(int width, int height, double hue) {
  // Drawn at scale 1, each one-pixel column is filled in runs of four rows, with red set by the
  // hue, green by the column's share of the width and blue by the row's share of the height. In a
  // 60 by 40 picture, the run at x 30, y 20 is rgb(hue, 0.5, 0.5).
  graphics::Bitmap bitmap(width, height, 1);
  graphics::Context context(bitmap);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; y += 4) {
      context.fillRect({double(x), double(y), 1, 4}, Fill(Color::rgb(hue, double(x) / width, double(y) / height)));
    }
  }
  return graphics::Image::fromBitmap(bitmap);
}

// Rows of light and dark, one pixel each: the least change in where a row
// is sampled shows.
graphics::Image stripes(int width, int height) {
  graphics::Bitmap bitmap(width, height, 1);
  graphics::Context context(bitmap);
  for (int y = 0; y < height; ++y) {
    // Even rows get the light colour and odd rows the dark one. Drawn at 14 by 430 points and
    // scale 2, the 333 rows spread over 860 pixel rows, about 2.58 each, so rows do not land on
    // whole pixels.
    context.fillRect({0, double(y), double(width), 1}, Fill(y % 2 ? Color::rgb(0.1, 0.1, 0.3) : Color::rgb(1, 0.9, 0.6)));
  }
  return graphics::Image::fromBitmap(bitmap);
}

// A screen with a bit of everything compositing does: text, overlapping
// translucent views, a clipping rounded frame, scrolling pages, a picture, a
// layer in perspective, a stage for transitions, the status bar.
struct Scene {
  // The application is reset before anything is built. Subviews stack in the order they are added,
  // so cover lies over box where they overlap (50 to 80 across, 110 to 140 down) and lets box show
  // through at 0.6 alpha. The window is made key and visible last, once the whole tree is in
  // place.
  Scene() {
    ui::Application::reset();
    window->setRootView(root);
    root->setBackgroundColor(Fill(Color::rgb(0.9, 0.9, 0.85)));
    label->setText("第一页 page one");
    root->addSubview(label);
    root->addSubview(box);
    cover->setAlpha(0.6);
    root->addSubview(cover);
    frame->setClipsToBounds(true);
    frame->layer().setCornerRadius(8);
    frame->layer().setBorderWidth(2);
    root->addSubview(frame);
    frame->addSubview(inner);
    // The content is three pages of 280 points, one for each sheet below, at x 0, 280 and 560.
    scroll->setContentSize({840, 100});
    for (int page = 0; page < 3; ++page) {
      auto sheet = coloured({page * 280.0, 0, 280, 100}, Color::rgb(0.2 * page, 0.5, 1 - 0.3 * page));
      auto text = std::make_shared<ui::Label>(Rect{10, 10, 200, 30});
      text->setText("第" + std::to_string(page + 1) + "张");
      sheet->addSubview(text);
      scroll->addSubview(sheet);
    }
    root->addSubview(scroll);
    root->addSubview(picture);
    graphics::Transform3D perspective;
    perspective.m34 = -0.002;
    depth->layer().setSublayerTransform(perspective);
    depth->addSubview(card);
    root->addSubview(depth);
    stageText->setText("舞台");
    stage->addSubview(stageText);
    root->addSubview(stage);
    note->setHidden(true);
    root->addSubview(note);
    group->addSubview(hanging);
    root->addSubview(group);
    // The frame is set after construction: 7 by 333 pixels drawn over 14 by 430 points, so the
    // picture is scaled differently across and down.
    stretched->setFrame({304, 40, 14, 430});
    root->addSubview(stretched);
    root->addSubview(spot);
    inked->setInk(Color::rgb(0.2, 0.2, 0.6));
    inked->setText("墨 ink");
    root->addSubview(inked);
    tilted->setTransform(graphics::AffineTransform::rotation(0.3));
    root->addSubview(tilted);
    root->addSubview(dot);
    window->makeKeyAndVisible();
  }
  // Reset again on destruction, so the Scene built in the next loop turn finds nothing of this
  // one.
  ~Scene() { ui::Application::reset(); }

  // Declared first, so it is constructed before, and destroyed after, every view member below.
  testsupport::TestWorld world;
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
  std::shared_ptr<ui::Label> label = std::make_shared<ui::Label>(Rect{20, 30, 200, 30});
  std::shared_ptr<ui::View> box = coloured({20, 80, 60, 60}, Color::rgb(0.9, 0.1, 0.1));
  std::shared_ptr<ui::View> cover = coloured({50, 110, 60, 60}, Color::rgb(0.1, 0.1, 0.9));
  std::shared_ptr<ui::View> frame = coloured({150, 80, 80, 60}, Color::rgb(0.1, 0.7, 0.2));
  std::shared_ptr<ui::View> inner = coloured({-10, 20, 40, 40}, Color::rgb(0.95, 0.9, 0.1));
  std::shared_ptr<ui::ScrollView> scroll = std::make_shared<ui::ScrollView>(Rect{20, 180, 280, 100});
  std::shared_ptr<ui::ImageView> picture = std::make_shared<ui::ImageView>(gradient(60, 40, 0.3));
  std::shared_ptr<ui::View> depth = std::make_shared<ui::View>(Rect{20, 290, 280, 100});
  std::shared_ptr<ui::View> card = coloured({100, 20, 80, 60}, Color::rgb(1, 0.5, 0));
  std::shared_ptr<ui::View> stage = coloured({20, 400, 280, 60}, Color::rgb(0.3, 0.3, 0.3));
  std::shared_ptr<ui::Label> stageText = std::make_shared<ui::Label>(Rect{10, 10, 200, 40});
  std::shared_ptr<ui::View> note = coloured({240, 70, 60, 30}, Color::rgb(0.6, 0.9, 0.6));
  // A view with a subview hanging below it, outside its bounds.
  std::shared_ptr<ui::View> group = coloured({240, 150, 40, 20}, Color::rgb(0.4, 0.2, 0.1));
  // In root coordinates the hanging view spans 220 to 280 across and 175 to 190 down, wholly below
  // group's 150 to 170.
  std::shared_ptr<ui::View> hanging = coloured({-20, 25, 60, 15}, Color::rgb(0.2, 0.9, 0.9));
  // A tall picture drawn at another size than its pixels, sampled step by
  // step down its rows, and a spot over its lower end.
  std::shared_ptr<ui::ImageView> stretched = std::make_shared<ui::ImageView>(stripes(7, 333));
  // Spans 298 to 308 across and 440 to 450 down, overlapping the stretched picture's strip, which
  // runs from 304 to 318.
  std::shared_ptr<ui::View> spot = coloured({298, 440, 10, 10}, Color::rgb(0, 0, 0));
  // Text kept as its coverage, laid in an ink.
  std::shared_ptr<ui::Label> inked = std::make_shared<ui::Label>(Rect{20, 62, 120, 16});
  // A view turned, and a dot over one of its edges.
  std::shared_ptr<ui::View> tilted = coloured({2, 200, 14, 60}, Color::rgb(0.8, 0.3, 0.6));
  std::shared_ptr<ui::View> dot = coloured({4, 215, 6, 6}, Color::rgb(0.1, 0.1, 0.1));
  // A second window covering the lowest 100 points; only the "a window shown" change makes it key
  // and visible.
  std::shared_ptr<ui::Window> sheet = std::make_shared<ui::Window>(Rect{0, 380, 320, 100});
};

// One change to the scene and the rules its frames are judged by. The fields after apply are set
// by position in kChanges, so a change that needs ends set to false must also spell out frames,
// local and clock.
struct Change {
  const char* name;
  std::function<void(Scene&)> apply;
  int frames = 1;        // frames a 60th of a second apart, from the change on
  bool local = true;     // whether the frames composite less than half the screen
  // The clock text that both the compositor and the whole-picture render receive for every frame
  // after the change; the frames before it use "09:41".
  std::string clock = "09:41";
  bool ends = true;      // whether it is over within a second
};

// Each entry runs against a freshly built Scene, so no change sees another's effect.
const Change kChanges[] = {
    {"a label's text", [](Scene& s) { s.label->setText("第二页 page two"); }},
    {"a view moved", [](Scene& s) { s.box->setCenter({s.box->center().x + 30, s.box->center().y + 10}); }},
    {"a view hidden", [](Scene& s) { s.cover->setHidden(true); }},
    {"a hidden view shown", [](Scene& s) { s.note->setHidden(false); }},
    {"a view's alpha", [](Scene& s) { s.cover->setAlpha(0.2); }},
    {"a group's alpha", [](Scene& s) { s.group->setAlpha(0.5); }},
    {"a view's background", [](Scene& s) { s.box->setBackgroundColor(Fill(Color::rgb(0.2, 0.8, 0.8))); }},
    {"an ink", [](Scene& s) { s.inked->setInk(Color::rgb(0.8, 0.1, 0.1)); }},
    {"a picture mirrored", [](Scene& s) { s.picture->setTransform(graphics::AffineTransform::scale(-1, 1)); }},
    {"a spot over a stretched picture", [](Scene& s) { s.spot->setCenter({303, 458}); }},
    {"a dot over a turned view", [](Scene& s) { s.dot->setCenter({9, 247}); }},
    {"a view turned", [](Scene& s) { s.box->setTransform(graphics::AffineTransform::rotation(0.4)); }},
    {"a view brought to the front", [](Scene& s) { s.root->bringSubviewToFront(s.box.get()); }},
    {"a view removed", [](Scene& s) { s.cover->removeFromSuperview(); }},
    {"a view added", [](Scene& s) { s.root->addSubview(coloured({200, 150, 50, 20}, Color::rgb(0.5, 0, 0.5))); }},
    {"a clipped view moved", [](Scene& s) { s.inner->setCenter({70, 10}); }},
    {"a corner and a border", [](Scene& s) {
       // The radius goes from 8 to 25 on an 80 by 60 frame that clips, changing both the outline
       // that cuts inner and the border's shape.
       s.frame->layer().setCornerRadius(25);
       s.frame->layer().setBorderColor(Color::rgb(1, 1, 1));
     }},
    {"a picture", [](Scene& s) { s.picture->setImage(gradient(60, 40, 0.9)); }},
    {"a layer in perspective", [](Scene& s) { s.card->layer().setTransform3D(graphics::Transform3D::translation(30, 0, 150)); }},
    {"the scroll offset", [](Scene& s) { s.scroll->setContentOffset({140, 0}); }},
    {"a scroll animating", [](Scene& s) { s.scroll->setContentOffset({280, 0}, true); }, 30},
    {"a view animating", [](Scene& s) { ui::animate(0.3, [&] { s.box->setCenter({200, 160}); }); }, 24},
    {"an alpha animating", [](Scene& s) { ui::animate(0.3, [&] { s.frame->setAlpha(0.3); }); }, 24},
    {"a rotation repeating", [](Scene& s) {
       // Added under the key "spin", it turns card by about a full circle every half second,
       // without end, so the scene never settles; that is why ends is false for this change.
       auto spin = ui::BasicAnimation::withKeyPath("transform.rotation");
       spin.fromValue = 0.0;
       spin.toValue = 6.283;
       spin.duration = 0.5;
       spin.repeatCount = ui::BasicAnimation::kRepeatForever;
       s.card->layer().addAnimation(spin, "spin");
     }, 20, true, "09:41", false},
    {"a transition", [](Scene& s) {
       // The stage text changes in the same step as the transition is added. The 20 frames span
       // 19/60 s, about 0.32 s, which is past the 0.25 s duration.
       ui::Transition push;
       push.type = ui::TransitionType::push;
       push.subtype = ui::TransitionSubtype::fromRight;
       push.duration = 0.25;
       s.stage->layer().addAnimation(push);
       s.stageText->setText("换场");
     }, 20},
    {"a window shown", [](Scene& s) {
       s.sheet->setBackgroundColor(Fill(Color::rgb(0.1, 0.4, 0.1)));
       s.sheet->makeKeyAndVisible();
     }, 1, false},
    {"the status bar's clock", [](Scene&) {}, 1, true, "09:42"},
    {"the status bar fading", [](Scene&) { ui::Application::shared().setStatusBarHidden(true, true); }, 24},
    {"the brightness", [](Scene&) { ui::Application::shared().setBrightness(0.4); }, 1, false},
};

// The reference picture: the same application state drawn from scratch at the same size, scale and
// clock.
graphics::Bitmap wholePicture(const std::string& clock) {
  return host::renderScreen(ui::Application::shared(), kScreen, kScale, clock);
}

}  // namespace

// Each change gets a new Scene and compositor, and two frames are drawn first, so the compositor
// holds a current picture and is seen to report no damage when nothing changed. After the change,
// frame 0 is drawn without moving time, to catch the change's immediate state, and each later
// frame advances the world by a 60th of a second.
TEST(ScreenDamage, EachFrameIsThePictureDrawnWholeThoughOnlyWhatChangedIsComposited) {
  const double screenPixels = kScreen.width * kScale * kScreen.height * kScale;
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    Scene scene;
    host::ScreenCompositor frames;
    frames.render(ui::Application::shared(), kScreen, kScale, "09:41");
    ASSERT_EQ(frames.damage().area(), screenPixels);  // a first frame is drawn whole
    frames.render(ui::Application::shared(), kScreen, kScale, "09:41");
    ASSERT_TRUE(frames.damage().isEmpty());  // nothing changed

    change.apply(scene);
    bool composited = false;
    for (int frame = 0; frame < change.frames; ++frame) {
      if (frame > 0) scene.world.advance(1.0 / 60);
      const graphics::Bitmap& shown = frames.render(ui::Application::shared(), kScreen, kScale, change.clock);
      // An empty result from pixelDifference is a match; comparing every frame, not only the last,
      // catches a stale region that a later frame happens to repaint.
      ASSERT_EQ(testsupport::pixelDifference(shown, wholePicture(change.clock)), "") << "frame " << frame;
      // Collected over all the change's frames; the check after the loop needs at least one of
      // them to have composited something.
      composited = composited || !frames.damage().isEmpty();
      if (change.local) {
        EXPECT_LT(frames.damage().area(), screenPixels / 2) << "frame " << frame;
      }
    }
    EXPECT_TRUE(composited);
    // Once all has settled, a frame composites nothing.
    scene.world.advance(1);
    const graphics::Bitmap& settled = frames.render(ui::Application::shared(), kScreen, kScale, change.clock);
    EXPECT_EQ(testsupport::pixelDifference(settled, wholePicture(change.clock)), "");
    // The settled frame has already taken in the last change, so a further frame with nothing new
    // must report empty damage; the endless spin is left out of this check.
    if (change.ends) {
      frames.render(ui::Application::shared(), kScreen, kScale, change.clock);
      EXPECT_TRUE(frames.damage().isEmpty());
    }
  }
}

// The frame buffer is kept from frame to frame: at a new size or scale the
// whole picture is drawn again, not what changed in the old one.
TEST(ScreenDamage, ANewSizeOrScaleDrawsTheWholeScreen) {
  Scene scene;
  host::ScreenCompositor frames;
  frames.render(ui::Application::shared(), kScreen, kScale, "09:41");
  struct Case {
    graphics::Size screen;
    double scale;
  };
  // Each case differs in size or scale from the frame before it, so each must be drawn whole: 320
  // by 480 at scale 1 is 153600 pixels, 320 by 568 at scale 1 is 181760, and at scale 2 it is
  // 727040.
  for (const Case& c : {Case{kScreen, 1}, Case{{320, 568}, 1}, Case{{320, 568}, 2}}) {
    const graphics::Bitmap& shown = frames.render(ui::Application::shared(), c.screen, c.scale, "09:41");
    EXPECT_EQ(frames.damage().area(), c.screen.width * c.scale * c.screen.height * c.scale);
    EXPECT_EQ(testsupport::pixelDifference(shown, host::renderScreen(ui::Application::shared(), c.screen, c.scale, "09:41")),
              "");
  }
  // invalidate() forces a whole redraw even though size and scale match the previous frame, so the
  // damage is again 727040 pixels.
  frames.invalidate();
  frames.render(ui::Application::shared(), {320, 568}, 2, "09:41");
  EXPECT_EQ(frames.damage().area(), 320 * 2 * 568 * 2.0);
}
