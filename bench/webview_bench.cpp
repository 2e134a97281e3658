// The web-view reader against the paged reader, on the same long chapter:
//   load: the chapter made into its document, loaded into the web view and
//         paginated (the scroll width asked for and divided), against
//         JJChapter paginating the chapter file;
//   draw: one page of the loaded document drawn, against a native page drawn.
// Phone and tablet, text size 17. The target is 1.5 times the paged reader.
//
// The chapter is the longest chapter of the built-in books, repeated to
// 30,000 characters.
//
// Hostile pages against an ordinary one of the same size (the built-in
// chapter repeated to as many bytes), laid out in the phone's web view:
// the time, and the memory that laying the page out adds at its peak (each
// page in a process of its own). The target is a small constant: time and
// memory grow with the page's length, whatever its shape.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "bench/TimesReporter.h"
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

// --- Hostile pages ---

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string readerPage(const std::string& text) {
  return chapterDocument(text, kTextSize, 320, 390);
}

constexpr int kHostileIterations = 2;

struct HostilePage {
  const char* name;
  std::function<std::string()> make;
};

const std::vector<HostilePage>& hostilePages() {
  static const std::vector<HostilePage> pages = {
      {"unbreakable run", [] { return readerPage("　　" + repeated("a", 64 * 1024) + "\n"); }},
      {"em dashes", [] { return readerPage("　　" + repeated("\xE2\x80\x94", 100 * 1024) + "\n"); }},
      {"long CJK paragraph", [] { return readerPage("　　" + repeated("永", 140000) + "\n"); }},
      {"long paragraph of words", [] { return readerPage("　　" + repeated("a ", 300000) + "\n"); }},
      {"nested inline elements", [] { return "<html><body>" + repeated("<b>x", 10000) + "</body></html>"; }},
      {"styled runs in one paragraph", [] { return "<html><body><p>" + repeated("<b>x</b>", 30000) + "</p></body></html>"; }},
      {"a million paragraphs", [] { return "<html><body>" + repeated("<p>p</p>", 1000000) + "</body></html>"; }},
      {"1 px columns", [] {
         return "<html><head><style>body{margin:0;-webkit-column-width:1px;height:390px}</style></head><body><p>" +
                repeated("永", 500000) + "</p></body></html>";
       }},
  };
  return pages;
}

// An ordinary chapter's page of about `bytes` bytes.
std::string ordinaryPage(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += benchChapter().text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return readerPage(text);
}

std::size_t layOutInPhoneView(const std::string& html) {
  auto web = std::make_shared<ui::WebView>(graphics::Rect(0, 0, 320, 390));
  web->loadHTMLString(html);
  while (web->isLoading()) foundation::RunLoop::main().runPending();
  return web->documentLayout().lines().size();
}

void layOut(benchmark::State& state, std::size_t page, bool hostile) {
  useDevice("phone");
  const std::string hostileHtml = hostilePages()[page].make();
  const std::string html = hostile ? hostileHtml : ordinaryPage(hostileHtml.size());
  for (auto _ : state) benchmark::DoNotOptimize(layOutInPhoneView(html));
  state.counters["bytes"] = static_cast<double>(html.size());
}

long residentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The kilobytes that making and laying out a page adds to a process's peak,
// measured in a process of its own.
double peakKilobytesAdded(std::function<std::string()> make) {
  int pipe[2];
  if (::pipe(pipe) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    ::close(pipe[0]);
    const long before = residentKilobytes();
    benchmark::DoNotOptimize(layOutInPhoneView(make()));
    const long added = residentKilobytes() - before;
    (void)!::write(pipe[1], &added, sizeof added);
    ::_exit(0);
  }
  ::close(pipe[1]);
  long added = 0;
  if (::read(pipe[0], &added, sizeof added) != sizeof added) added = 0;
  ::close(pipe[0]);
  waitpid(child, nullptr, 0);
  return std::max(1L, added);
}

// Prints each web-view time over the paged reader's after the usual table.
class RatioReporter : public bench::TimesReporter {
 public:
  void Finalize() override {
    TimesReporter::Finalize();
    std::printf("\nchapter: %zu code units, text size %d\n", foundation::text::utf16Length(benchChapter().text), kTextSize);
    for (const char* what : {"load", "draw"}) {
      for (const char* device : {"phone", "tablet"}) {
        const std::string suffix = std::string(what) + "/" + device;
        const double web = time("web " + suffix);
        const double native = time("native " + suffix);
        if (web <= 0 || native <= 0) continue;
        std::printf("%s %s ratio = %.2f\n", what, device, web / native);
      }
    }
    std::printf("\nhostile pages against ordinary pages of the same size, phone:\n");
    for (const HostilePage& page : hostilePages()) {
      const std::string suffix = std::string(page.name) + "/iterations:" + std::to_string(kHostileIterations);
      const double hostile = time("hostile/" + suffix);
      const double ordinary = time("ordinary/" + suffix);
      if (hostile <= 0 || ordinary <= 0) continue;
      const std::size_t bytes = page.make().size();
      const double hostileMemory = peakKilobytesAdded(page.make);
      const double ordinaryMemory = peakKilobytesAdded([bytes] { return ordinaryPage(bytes); });
      std::printf("%s time ratio = %.2f\n", page.name, hostile / ordinary);
      std::printf("%s memory ratio = %.2f\n", page.name, hostileMemory / ordinaryMemory);
    }
  }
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
  for (std::size_t i = 0; i < hostilePages().size(); ++i) {
    const std::string name = hostilePages()[i].name;
    for (bool hostile : {true, false}) {
      benchmark::RegisterBenchmark(((hostile ? "hostile/" : "ordinary/") + name).c_str(), layOut, i, hostile)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(kHostileIterations);
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
