// What one frame of a reading screen costs the window host: the compositing
// of a 320 x 480 window at scale 2 holding a three-page pager, bars and
// labels, and the redraw of one page after a turn.
#include <benchmark/benchmark.h>

#include "platform/graphics/Context.h"
#include "platform/ui/Window.h"

namespace {

using graphics::Color;
using graphics::Rect;

// Fills the rect with paper colour, then draws grey bars 17 points tall every 25 points, inset 10
// points at each side. For a 480-point rect, y runs 30, 55, … 405 while below 430, giving sixteen
// bars.
class Page : public ui::View {
 public:
  using View::View;
  void draw(graphics::Context& context, const Rect& rect) override {
    context.setFillColor(Color::rgb(0.95, 0.92, 0.85));
    context.fillRect(rect);
    context.setFillColor(Color::grey(0.2));
    for (double y = 30; y < rect.height() - 50; y += 25) context.fillRect({10, y, rect.width() - 20, 17});
  }
};

// Builds the whole view tree and draws it once in the constructor, so both benchmarks time only
// frames after the first display.
struct ReadingScreen {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
  std::shared_ptr<Page> pages[3];

  ReadingScreen() {
    auto root = std::make_shared<ui::View>();
    window->setRootView(root);
    auto pager = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
    // The pager's bounds start at x 320, so of the three pages laid side by side at x 0, 320 and
    // 640 only the middle one shows; clipping cuts off the rest.
    pager->setBounds({320, 0, 320, 480});
    pager->setClipsToBounds(true);
    root->addSubview(pager);
    for (int i = 0; i < 3; ++i) {
      pages[i] = std::make_shared<Page>(Rect{320.0 * i, 0, 320, 480});
      pager->addSubview(pages[i]);
    }
    auto toolbar = std::make_shared<ui::View>(Rect{0, 436, 320, 44});
    toolbar->setBackgroundColor(Color::grey(0.1, 0.8));
    root->addSubview(toolbar);
    for (int i = 0; i < 5; ++i) {
      auto item = std::make_shared<ui::View>(Rect{10.0 + 62 * i, 442, 44, 32});
      item->setBackgroundColor(Color::grey(0.8));
      item->layer().setCornerRadius(5);
      root->addSubview(item);
    }
    // A rounded, clipped view at alpha 0.8, blended over the page on each render.
    auto bubble = std::make_shared<ui::View>(Rect{110, 380, 100, 30});
    bubble->setBackgroundColor(Color::black());
    bubble->layer().setCornerRadius(5);
    bubble->setClipsToBounds(true);
    bubble->setAlpha(0.8);
    root->addSubview(bubble);
    window->makeKeyAndVisible();
    window->displayIfNeeded();
  }
};

void BM_RenderReadingScreen(benchmark::State& state) {
  ReadingScreen screen;
  for (auto _ : state) benchmark::DoNotOptimize(screen.window->render());
}
BENCHMARK(BM_RenderReadingScreen)->Unit(benchmark::kMillisecond);

void BM_RedrawOnePageAndRender(benchmark::State& state) {
  ReadingScreen screen;
  for (auto _ : state) {
    // pages[2] sits at x 640, outside the pager's shown range of 320 to 640, yet it is marked for
    // redraw on every iteration before the render.
    screen.pages[2]->setNeedsDisplay();
    benchmark::DoNotOptimize(screen.window->render());
  }
}
BENCHMARK(BM_RedrawOnePageAndRender)->Unit(benchmark::kMillisecond);

}  // namespace
