// What animation adds to a frame: a page turn's reveal transition (the
// snapshot when it is added, then frames of old and live content), and one
// step of a rotating cloud of labels placed in 3D under a perspective.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Window.h"

namespace {

using graphics::Color;
using graphics::Rect;
using graphics::Transform3D;

// Resets the main run loop to a clock starting at zero, so animations move only when the benchmark
// advances that clock.
std::shared_ptr<foundation::ManualClock> manualClock() {
  auto clock = std::make_shared<foundation::ManualClock>(0);
  foundation::RunLoop::main().reset(clock);
  return clock;
}

// Eighteen bars 25 points apart, the last one ending at y 472 inside the 480-point window; the
// window is rendered once here, so the first draw is not timed.
std::shared_ptr<ui::Window> pageWindow() {
  auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
  auto root = std::make_shared<ui::View>();
  window->setRootView(root);
  for (int line = 0; line < 18; ++line) {
    auto text = std::make_shared<ui::View>(Rect{10, 30 + 25.0 * line, 300, 17});
    text->setBackgroundColor(Color::grey(0.2));
    root->addSubview(text);
  }
  root->setBackgroundColor(Color::rgb(0.95, 0.92, 0.85));
  window->render();
  return window;
}

// A reveal from the right lasting 0.2 seconds, eased in.
const ui::Transition kPageTurn{ui::TransitionType::reveal, ui::TransitionSubtype::fromRight, 0.2,
                               ui::TimingFunction::easeIn()};

void BM_AddPageTurnTransition(benchmark::State& state) {
  auto clock = manualClock();
  auto window = pageWindow();
  for (auto _ : state) {
    window->rootView()->layer().addAnimation(kPageTurn);
    // Moves the clock 0.25 seconds, past the 0.2-second duration of the transition.
    clock->advance(0.25);
  }
}
BENCHMARK(BM_AddPageTurnTransition);

void BM_FrameDuringPageTurn(benchmark::State& state) {
  auto clock = manualClock();
  auto window = pageWindow();
  // Held at its midpoint: the clock does not move while frames are drawn.
  window->rootView()->layer().addAnimation(kPageTurn);
  // A time of 0.1 is half of the 0.2-second transition.
  clock->advance(0.1);
  for (auto _ : state) benchmark::DoNotOptimize(window->render());
}
BENCHMARK(BM_FrameDuringPageTurn);

void BM_TagCloudStep(benchmark::State& state) {
  auto clock = manualClock();
  auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
  auto cloud = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
  Transform3D perspective;
  // A non-zero m34 lets each label's z translation change its projected position and size.
  perspective.m34 = -0.001;
  cloud->layer().setSublayerTransform(perspective);
  window->addSubview(cloud);
  const int count = static_cast<int>(state.range(0));
  std::vector<std::shared_ptr<ui::View>> labels;
  for (int i = 0; i < count; ++i) {
    auto label = std::make_shared<ui::View>(Rect{140, 232, 40, 16});
    label->setBackgroundColor(Color::rgb(0.2, 0.4, 0.9));
    cloud->addSubview(label);
    labels.push_back(label);
  }
  double angle = 0;
  for (auto _ : state) {
    angle += 0.02;
    for (int i = 0; i < count; ++i) {
      // The labels spread over a sphere of radius 120: the argument of acos runs from 1/count - 1
      // to 1 - 1/count (from -0.95 to 0.95 for 20 labels), and adding angle turns the whole spiral
      // 0.02 radians per step.
      const double phi = std::acos((2.0 * (i + 1) - 1) / count - 1), theta = phi * std::sqrt(count * M_PI) + angle;
      const double z = 120 * std::cos(phi);
      labels[i]->layer().setTransform3D(
          Transform3D::translation(120 * std::sin(phi) * std::cos(theta), 120 * std::sin(phi) * std::sin(theta), z));
      // Opacity follows depth linearly: z = 120 gives 1.0, z = 0 gives 0.6 and z = -120 gives 0.2.
      labels[i]->layer().setOpacity((z + 120) * 0.4 / 120 + 0.2);
    }
    benchmark::DoNotOptimize(window->render());
  }
}
BENCHMARK(BM_TagCloudStep)->Arg(20)->Arg(60);

}  // namespace
