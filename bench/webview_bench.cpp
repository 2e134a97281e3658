// The web-view reader against the paged reader, on the same long chapter:
//   load: the chapter made into its document, loaded into the web view and
//         paginated (the scroll width asked for and divided), against
//         JJChapter paginating the chapter file;
//   draw: one page of the loaded document drawn, against a native page drawn.
// Phone and tablet, text size 17. The target is 1.5 times the paged reader.
//
// The chapter is the longest chapter of the built-in books, repeated to
// 30,000 characters.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/ui/web/WebView.h"
#include "reader/JJChapter.h"
#include "reader/PageDrawing.h"
#include "reader/TextAttributes.h"
#include "reader/WebChapter.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChapterUnits = 30000;
constexpr int32_t kTextSize = 17;
constexpr double kScale = 2;

struct BenchChapter {
  std::string text;
  fs::path file;
};

const BenchChapter& benchChapter() {
  static const BenchChapter chapter = [] {
    std::string longest;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(foundation::bundleResource("epubs"), error)) {
      if (entry.path().extension() != ".txt") continue;
      auto text = foundation::readFile(entry.path());
      if (text && foundation::text::isValidUtf8(*text) && text->size() > longest.size()) longest = std::move(*text);
    }
    if (longest.empty()) longest = "　　天色将晚，渡口的石阶被潮水打湿，泛着青色的光。老船夫把竹篙插进水里。\n";
    if (longest.back() != '\n') longest += '\n';
    BenchChapter c;
    while (foundation::text::utf16Length(c.text) < kChapterUnits) c.text += longest;
    c.file = fs::temp_directory_path() / "novelshelf-webview-bench.txt";
    foundation::writeFileAtomically(c.file, c.text);
    return c;
  }();
  return chapter;
}

void useDevice(const char* preset) {
  foundation::DeviceInfo info;
  foundation::Device::presetNamed(preset, info);
  foundation::Device::set(info);
}

graphics::Size screen() {
  const auto info = foundation::Device::current();
  return {info.screenWidth, info.screenHeight};
}

// The web view as the reader has it: the screen's width, the body's height.
std::shared_ptr<ui::WebView> loadedWebView(int32_t* pages) {
  auto web = std::make_shared<ui::WebView>(graphics::Rect(0, 0, screen().width, webBodyHeight()));
  web->loadHTMLString(chapterDocument(benchChapter().text, kTextSize, screen().width, webBodyHeight()));
  while (web->isLoading()) foundation::RunLoop::main().runPending();
  const auto width = integerValue(web->stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"));
  *pages = pageCount(width, web->bounds().width());
  return web;
}

void webLoad(benchmark::State& state, const char* device) {
  useDevice(device);
  int32_t pages = 0;
  for (auto _ : state) benchmark::DoNotOptimize(loadedWebView(&pages));
  state.counters["pages"] = pages;
}

void nativeLoad(benchmark::State& state, const char* device) {
  useDevice(device);
  const auto attributes = TextAttributes::forPage(kTextSize, graphics::Color::black());
  const graphics::Rect rect = JJPage::rectForViewSize(screen());
  uint32_t pages = 0;
  for (auto _ : state) {
    JJChapter chapter(benchChapter().file.string());
    benchmark::DoNotOptimize(chapter.loadPage(0, attributes, rect));
    pages = chapter.estimatedPages();
  }
  state.counters["pages"] = pages;
}

// A page from the middle of the chapter, drawn as the web view's tiles draw
// what lies in it.
void webDraw(benchmark::State& state, const char* device) {
  useDevice(device);
  int32_t pages = 0;
  const auto web = loadedWebView(&pages);
  const auto& layout = web->documentLayout();
  const graphics::Size page = web->bounds().size;
  const graphics::Rect shown(page.width * (pages / 2), 0, page.width, page.height);
  for (auto _ : state) {
    graphics::Bitmap bitmap(page, kScale);
    graphics::Context context(bitmap);
    for (std::size_t index : layout.linesIn(shown)) {
      const auto& box = layout.lines()[index];
      layout.paragraphs()[box.paragraph].drawLine(context, box.line,
                                                  {box.rect.x() - shown.x(), box.rect.y() - shown.y()});
    }
    benchmark::DoNotOptimize(bitmap.pixelAt(1, 1));
  }
}

void nativeDraw(benchmark::State& state, const char* device) {
  useDevice(device);
  const auto attributes = TextAttributes::forPage(kTextSize, graphics::Color::black());
  JJChapter chapter(benchChapter().file.string());
  chapter.loadPage(0, attributes, JJPage::rectForViewSize(screen()));
  const uint32_t middle = chapter.estimatedPages() / 2;
  for (auto _ : state) {
    graphics::Bitmap bitmap(screen(), kScale);
    graphics::Context context(bitmap);
    benchmark::DoNotOptimize(drawChapterPage(context, chapter, middle, screen()));
  }
}

// Prints each web-view time over the paged reader's after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nchapter: %zu code units, text size %d\n", foundation::text::utf16Length(benchChapter().text), kTextSize);
    for (const char* what : {"load", "draw"}) {
      for (const char* device : {"phone", "tablet"}) {
        const std::string suffix = std::string(what) + "/" + device;
        const auto web = times_.find("web " + suffix);
        const auto native = times_.find("native " + suffix);
        if (web == times_.end() || native == times_.end() || native->second <= 0) continue;
        std::printf("%s %s ratio = %.2f\n", what, device, web->second / native->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const char* device : {"phone", "tablet"}) {
    const std::string d = device;
    benchmark::RegisterBenchmark(("web load/" + d).c_str(), webLoad, device)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("native load/" + d).c_str(), nativeLoad, device)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("web draw/" + d).c_str(), webDraw, device)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("native draw/" + d).c_str(), nativeDraw, device)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
