// The reader's frames on a phone and a tablet, at two pixels a point, each
// against its floor (CPU time; medians of repetitions when asked for):
//   page draw: a real page (its background pattern and text) drawn through
//     the page view's display pass, labels and all, as a page turn does it;
//     floor: the style's paper tile, loaded by cairo and painted over the
//     surface as a repeating pattern, and the same page's lines, already
//     shaped, shown straight onto it. Target: at most 1.5.
//   composite frame: a frame that only composites (the pages moved by a
//     swipe, nothing redrawn), as the window host presents it, with the
//     reader's bars up over the pages; floor: one cairo SOURCE paint of a
//     full-window surface of the same size, the least any frame costs.
//     Target: at most 3. The same frame while the first-run picture still
//     lies over the page (a translucent picture the size of the window,
//     shown until the first tap of an installation) is timed beside it.
//   still frame: a frame where nothing changed since the one before, the
//     controls up; clock frame: one where only the status bar's time
//     changed; label frame: one where, while reading (the controls away),
//     only the time the page's header shows changed. Each against the
//     composite frame's floor: a frame composites only what changed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>

#include "bench/TimesReporter.h"
#include "platform/graphics/PangoSupport.h"
#include "platform/graphics/TextLayoutSetup.h"
#include "platform/host/ScreenPicture.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "reader/JJChapter.h"
#include "reader/ReadStyle.h"
#include "tests/reader/ReaderBench.h"

namespace {

const char* const kDevices[] = {"phone", "tablet"};

struct Reading {
  explicit Reading(const char* device) : scoped(device), bench(world) {}
  testsupport::TestWorld world;
  testsupport::ScopedDevice scoped;
  testsupport::ReaderBench bench;
};

graphics::Size screenSize() {
  const auto info = foundation::Device::current();
  return {info.screenWidth, info.screenHeight};
}

void pageDraw(benchmark::State& state, const char* device) {
  Reading reading(device);
  auto& view = *reading.bench.reader->textView2();
  for (auto _ : state) {
    view.setNeedsDisplay();
    reading.bench.draw();
  }
}

// The style's paper tile as cairo reads it from the bundle, the form made for
// the surface's density when there is one, as a pattern repeated in points.
cairo_pattern_t* paperPattern(double scale) {
  const std::string name = ReadStyle::current().backgroundImg();
  const auto doubled = foundation::bundleResource("images/" + name.substr(0, name.rfind('.')) + "@2x.png");
  const bool dense = scale >= 2 && foundation::fileExists(doubled);
  const auto file = dense ? doubled : foundation::bundleResource("images/" + name);
  cairo_surface_t* tile = cairo_image_surface_create_from_png(file.c_str());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t points;
  cairo_matrix_init_scale(&points, dense ? 2 : 1, dense ? 2 : 1);
  cairo_pattern_set_matrix(pattern, &points);
  return pattern;
}

// The style's paper painted as a repeating pattern, then the middle page's
// lines, each shaped once beforehand, shown on a surface.
void pageDrawFloor(benchmark::State& state, const char* device) {
  Reading reading(device);
  JJChapter& chapter = *reading.bench.reader->detailItem();
  const auto frame = chapter.textFrame(chapter.pages()[static_cast<std::size_t>(reading.bench.reader->currIndex())]);
  const graphics::Point origin = JJPage::textOrigin(chapter.pageFrame());
  const graphics::Size size = screenSize();
  graphics::Bitmap surface(size, 2);
  auto context = graphics::createTextContext();
  std::vector<graphics::GObjectPtr<PangoLayout>> lines;
  for (const auto& line : frame->lines()) {
    graphics::GObjectPtr<PangoLayout> layout(pango_layout_new(context.get()));
    graphics::applyTextStyle(layout.get(), frame->style());
    pango_layout_set_text(layout.get(), frame->text().data() + line.start, static_cast<int>(line.length));
    pango_layout_get_line_readonly(layout.get(), 0);  // shaped now, not in the loop
    lines.push_back(std::move(layout));
  }
  cairo_pattern_t* paper = paperPattern(surface.scale());
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface.cairoSurface());
    cairo_set_source(cr, paper);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& line = frame->lines()[i];
      cairo_move_to(cr, origin.x + line.x, origin.y + line.baseline);
      pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(lines[i].get(), 0));
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.cairoSurface());
  }
  cairo_pattern_destroy(paper);
}

// Frames of a swipe: the pages move by 40 points and back, frame after frame.
void swipeFrames(benchmark::State& state, Reading& reading) {
  auto& scroll = *reading.bench.reader->scrollView();
  const double width = scroll.bounds().width();
  host::ScreenCompositor frames;
  const auto frameAt = [&](double offset) {
    scroll.setContentOffset({offset, 0});
    benchmark::DoNotOptimize(frames.render(ui::Application::shared(), screenSize(), 2, "12:00"));
  };
  // Both places once beforehand: the page the swipe uncovers is drawn there, not in the loop.
  frameAt(width - 40);
  frameAt(width);
  bool moved = false;
  for (auto _ : state) {
    moved = !moved;
    frameAt(moved ? width - 40 : width);
  }
}

// The first tap puts the first-run picture away and hides the bars; the next shows them.
void compositeFrame(benchmark::State& state, const char* device) {
  Reading reading(device);
  reading.bench.putTipAway();
  reading.bench.tap(reading.bench.middle().x, reading.bench.middle().y);
  swipeFrames(state, reading);
}

void compositeFrameFirstRun(benchmark::State& state, const char* device) {
  Reading reading(device);
  swipeFrames(state, reading);
}

// The reader with its controls up, composited once; `change` runs before
// each frame after that.
void frameAfter(benchmark::State& state, const char* device, bool controlsUp,
                const std::function<std::string(Reading&, bool)>& change) {
  Reading reading(device);
  reading.bench.putTipAway();
  if (controlsUp) reading.bench.tap(reading.bench.middle().x, reading.bench.middle().y);
  host::ScreenCompositor frames;
  frames.render(ui::Application::shared(), screenSize(), 2, change(reading, false));
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    const std::string clock = change(reading, odd);
    benchmark::DoNotOptimize(frames.render(ui::Application::shared(), screenSize(), 2, clock));
  }
}

void stillFrame(benchmark::State& state, const char* device) {
  frameAfter(state, device, true, [](Reading&, bool) { return std::string("12:00"); });
}

void clockFrame(benchmark::State& state, const char* device) {
  frameAfter(state, device, true, [](Reading&, bool odd) { return std::string(odd ? "12:01" : "12:00"); });
}

void labelFrame(benchmark::State& state, const char* device) {
  frameAfter(state, device, false, [](Reading& reading, bool odd) {
    reading.bench.reader->timeLabel()->setText(odd ? "12:01" : "12:00");
    return std::string("12:00");
  });
}

void compositeFrameFloor(benchmark::State& state, const char* device) {
  testsupport::ScopedDevice scoped(device);
  graphics::Bitmap source(screenSize(), 2), target(screenSize(), 2);
  source.clear(graphics::Color::white());
  for (auto _ : state) {
    cairo_t* cr = cairo_create(target.cairoSurface());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source.cairoSurface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target.cairoSurface());
  }
}

class RatioReporter : public bench::TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* device : kDevices) {
      print("page_draw_" + std::string(device), "page_draw/", "page_draw_floor/", device);
      print("composite_frame_" + std::string(device), "composite_frame/", "composite_frame_floor/", device);
      print("still_frame_" + std::string(device), "still_frame/", "composite_frame_floor/", device);
      print("clock_frame_" + std::string(device), "clock_frame/", "composite_frame_floor/", device);
      print("label_frame_" + std::string(device), "label_frame/", "composite_frame_floor/", device);
    }
  }

 private:
  void print(const std::string& name, const std::string& measured, const std::string& floor, const char* device) {
    const double m = time(measured + device), f = time(floor + device);
    if (m <= 0 || f <= 0) return;
    std::printf("%s ratio = %.2f\n", name.c_str(), m / f);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (const char* device : kDevices) {
    const std::string d = device;
    benchmark::RegisterBenchmark(("page_draw/" + d).c_str(), pageDraw, device)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("page_draw_floor/" + d).c_str(), pageDrawFloor, device)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("composite_frame/" + d).c_str(), compositeFrame, device)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("composite_frame_floor/" + d).c_str(), compositeFrameFloor, device)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("composite_frame_first_run/" + d).c_str(), compositeFrameFirstRun, device)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("still_frame/" + d).c_str(), stillFrame, device)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("clock_frame/" + d).c_str(), clockFrame, device)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("label_frame/" + d).c_str(), labelFrame, device)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
