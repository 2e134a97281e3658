// Whole-chapter pagination of a 40,000-character chapter against two floors,
// in CPU time over repetitions:
//   linear floor: the same text laid out one paragraph at a time at the page
//     width and font, every line measured: each glyph shaped once. Target:
//     pagination within 1.1 times it, having shaped at most 1.05 times the
//     chapter's bytes.
//   whole layout: one pango layout of the whole chapter (pango's own cost for
//     a long text grows faster than its length; shown for comparison).
// And a chapter of 1 MB of line feeds, which must paginate well under a
// second: its ratio is its time over one second.
//
// The chapter is $NOVELSHELF_BENCH_CHAPTER when set, else the longest chapter
// of the built-in books, repeated to 40,000 characters, else generated prose.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchChapters.h"
#include "bench/TimesReporter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/PangoSupport.h"
#include "platform/graphics/TextLayoutSetup.h"
#include "reader/JJChapter.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChapterUnits = 40000;
constexpr std::size_t kLineFeedBytes = 1024 * 1024;

std::string generatedChapter() {
  static const char* const kParagraphs[] = {
      "　　天色将晚，渡口的石阶被潮水打湿，泛着青色的光。老船夫把竹篙插进水里，回头望了一眼岸上的灯火。",
      "　　“明天还走吗？”",
      "　　她没有回答，只是把包袱抱得更紧了些。远处传来几声犬吠，又很快被风吹散。河面上起了薄雾，对岸的柳树只剩下模糊的影子，像是谁用淡墨在宣纸上轻轻点了几笔。",
      "　　他们一直走到天亮。晨光从山脊后面升起来，先是一线淡金，然后慢慢铺满了整个山谷。鸟雀开始在林间叫唤，露水从草叶上滚落，打湿了两个人的鞋面。谁也没有说话，只有脚步声和呼吸声在寂静里一起一伏。",
  };
  std::string text;
  for (int i = 0; i < 4; ++i) (text += kParagraphs[i]) += "\n";
  return text;
}

// The chapter text and a file holding it (pagination reads a file).
struct BenchChapter {
  std::string text;
  fs::path file;
  std::string source;
};

const BenchChapter& benchChapter() {
  static const BenchChapter chapter = [] {
    BenchChapter c;
    if (const char* path = std::getenv("NOVELSHELF_BENCH_CHAPTER")) {
      // Pagination reads the file itself; the floors get text pango accepts.
      c.text = foundation::text::sanitizeUtf8(foundation::readFile(path).value_or(""));
      c.source = path;
      c.file = path;
      return c;
    }
    std::string piece = bench::longestBuiltInChapter();
    c.source = piece.empty() ? "generated prose" : "the longest built-in chapter, repeated";
    if (piece.empty()) piece = generatedChapter();
    if (piece.back() != '\n') piece += '\n';
    while (foundation::text::utf16Length(c.text) < kChapterUnits) c.text += piece;
    c.text.resize(foundation::text::utf8Offset(c.text, kChapterUnits));
    c.file = bench::benchFile("novelshelf-pagination-bench.txt", c.text);
    return c;
  }();
  return chapter;
}

const fs::path& lineFeedsFile() {
  static const fs::path file = bench::benchFile("novelshelf-pagination-bench-linefeeds.txt", std::string(kLineFeedBytes, '\n'));
  return file;
}

struct Setting {
  const char* device;
  double textSize;
};
const Setting kSettings[] = {{"phone", 17}, {"phone", 29}, {"tablet", 17}, {"tablet", 29}};

std::string settingName(const Setting& s) { return std::string(s.device) + "/" + std::to_string(int(s.textSize)); }

graphics::Rect pageRect() {
  const auto info = foundation::Device::current();
  return JJPage::rectForViewSize({info.screenWidth, info.screenHeight});
}

std::map<std::string, double>& shapedPerByte() {
  static std::map<std::string, double> shaped;
  return shaped;
}

void paginateFile(benchmark::State& state, const Setting& setting, const fs::path& file, const std::string& name) {
  bench::useDevice(setting.device);
  const auto attributes = TextAttributes::forPage(setting.textSize, graphics::Color::black());
  const graphics::Rect rect = pageRect();
  uint32_t pages = 0;
  double shaped = 0;
  for (auto _ : state) {
    JJChapter chapter(file.string());
    benchmark::DoNotOptimize(chapter.loadPage(0, attributes, rect));
    pages = chapter.estimatedPages();
    shaped = static_cast<double>(chapter.bytesLaidOut()) / static_cast<double>(chapter.contents()->size());
  }
  state.counters["pages"] = pages;
  state.counters["shaped/byte"] = shaped;
  shapedPerByte()[name] = shaped;
}

void paginate(benchmark::State& state, Setting setting) {
  paginateFile(state, setting, benchChapter().file, "pagination/" + settingName(setting));
}

void paginateLineFeeds(benchmark::State& state) {
  paginateFile(state, {"phone", 17}, lineFeedsFile(), "line_feeds");
}

graphics::GObjectPtr<PangoLayout> pageWidthLayout(PangoContext* context, const Setting& setting) {
  const auto style = TextAttributes::forPage(setting.textSize, graphics::Color::black()).textStyle();
  graphics::GObjectPtr<PangoLayout> layout(pango_layout_new(context));
  graphics::applyTextStyle(layout.get(), style);
  pango_layout_set_width(layout.get(), graphics::toPango(pageRect().width()));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  return layout;
}

int measureLines(PangoLayout* layout) {
  graphics::LayoutIterPtr iter(pango_layout_get_iter(layout));
  int height = 0;
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    height += logical.height;
  } while (pango_layout_iter_next_line(iter.get()));
  return height;
}

// Each paragraph laid out on its own at the page width: every glyph shaped once.
void linearFloor(benchmark::State& state, Setting setting) {
  bench::useDevice(setting.device);
  const std::string& text = benchChapter().text;
  auto context = graphics::createTextContext();
  for (auto _ : state) {
    auto layout = pageWidthLayout(context.get(), setting);
    int height = 0;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      pango_layout_set_text(layout.get(), text.data() + start, static_cast<int>(end - start));
      height += measureLines(layout.get());
      start = end + 1;
    }
    benchmark::DoNotOptimize(height);
  }
}

// One layout of the whole chapter at the page width, every line measured.
void wholeLayout(benchmark::State& state, Setting setting) {
  bench::useDevice(setting.device);
  const std::string& text = benchChapter().text;
  auto context = graphics::createTextContext();
  for (auto _ : state) {
    auto layout = pageWidthLayout(context.get(), setting);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(measureLines(layout.get()));
  }
}

// Prints the ratios after the usual table: CPU times (steadier than wall time
// on a busy machine), the median of the repetitions when there are several.
class RatioReporter : public bench::TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nchapter: %s, %zu code units, %zu bytes\n", benchChapter().source.c_str(),
                foundation::text::utf16Length(benchChapter().text), benchChapter().text.size());
    for (const auto& s : kSettings) {
      const std::string name = settingName(s);
      const double pagination = time("pagination/" + name);
      if (pagination <= 0) continue;
      if (const double floor = time("linear_floor/" + name); floor > 0)
        std::printf("pagination_%s_over_linear_floor ratio = %.2f\n", name.c_str(), pagination / floor);
      if (const double whole = time("whole_layout/" + name); whole > 0)
        std::printf("pagination_%s_over_whole_layout ratio = %.2f\n", name.c_str(), pagination / whole);
      std::printf("bytes_shaped_%s_over_chapter ratio = %.2f\n", name.c_str(), shapedPerByte()["pagination/" + name]);
    }
    // Times are in milliseconds.
    if (const double feeds = time("line_feeds_1MB"); feeds > 0)
      std::printf("line_feeds_1MB_over_one_second ratio = %.2f\n", feeds / 1000);
  }

};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& s : kSettings) {
    const std::string name = settingName(s);
    benchmark::RegisterBenchmark(("pagination/" + name).c_str(), paginate, s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("linear_floor/" + name).c_str(), linearFloor, s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("whole_layout/" + name).c_str(), wholeLayout, s)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("line_feeds_1MB", paginateLineFeeds)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
