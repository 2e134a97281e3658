// Whole-chapter pagination against its floor: one pango layout of the whole
// chapter at the same width, with its lines measured. Pagination lays each
// page out on its own, so it can only approach the floor; it should stay
// within 1.5 times it.
//
// The chapter is $NOVELSHELF_BENCH_CHAPTER when set, else the longest chapter
// of the built-in books, repeated to a long chapter, else generated prose.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/PangoSupport.h"
#include "platform/graphics/TextLayoutSetup.h"
#include "reader/JJChapter.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongChapterUnits = 30000;

std::string longestBuiltInChapter() {
  std::string longest;
  std::error_code error;
  const fs::path books = foundation::bundleResource("epubs");
  if (!fs::is_directory(books, error)) return {};
  for (const auto& entry : fs::recursive_directory_iterator(books, error)) {
    if (entry.path().extension() != ".txt") continue;
    auto text = foundation::readFile(entry.path());
    if (text && foundation::text::isValidUtf8(*text) && text->size() > longest.size()) longest = std::move(*text);
  }
  return longest;
}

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
      // Pagination reads the file itself; the floor gets text pango accepts.
      c.text = foundation::text::sanitizeUtf8(foundation::readFile(path).value_or(""));
      c.source = path;
      c.file = path;
      return c;
    }
    std::string piece = longestBuiltInChapter();
    c.source = piece.empty() ? "generated prose" : "the longest built-in chapter";
    if (piece.empty()) piece = generatedChapter();
    if (piece.back() != '\n') piece += '\n';
    while (foundation::text::utf16Length(c.text) < kLongChapterUnits) c.text += piece;
    c.file = fs::temp_directory_path() / "novelshelf-pagination-bench.txt";
    foundation::writeFileAtomically(c.file, c.text);
    return c;
  }();
  return chapter;
}

struct Setting {
  const char* device;
  double textSize;
};
const Setting kSettings[] = {{"phone", 17}, {"phone", 29}, {"tablet", 17}, {"tablet", 29}};

std::string settingName(const Setting& s) { return std::string(s.device) + "/" + std::to_string(int(s.textSize)); }

void useDevice(const char* preset) {
  foundation::DeviceInfo info;
  foundation::Device::presetNamed(preset, info);
  foundation::Device::set(info);
}

graphics::Rect pageRect() {
  const auto info = foundation::Device::current();
  return JJPage::rectForViewSize({info.screenWidth, info.screenHeight});
}

void paginate(benchmark::State& state, Setting setting) {
  useDevice(setting.device);
  const auto& chapter = benchChapter();
  const auto attributes = TextAttributes::forPage(setting.textSize, graphics::Color::black());
  const graphics::Rect rect = pageRect();
  uint32_t pages = 0;
  for (auto _ : state) {
    JJChapter jj(chapter.file.string());
    benchmark::DoNotOptimize(jj.loadPage(0, attributes, rect));
    pages = jj.estimatedPages();
  }
  state.counters["pages"] = pages;
}

// One layout of the whole chapter at the page width, every line measured.
void floorLayout(benchmark::State& state, Setting setting) {
  useDevice(setting.device);
  const auto& chapter = benchChapter();
  const auto style = TextAttributes::forPage(setting.textSize, graphics::Color::black()).textStyle();
  const graphics::Rect rect = pageRect();
  auto context = graphics::createTextContext();
  for (auto _ : state) {
    graphics::GObjectPtr<PangoLayout> layout(pango_layout_new(context.get()));
    graphics::applyTextStyle(layout.get(), style);
    pango_layout_set_width(layout.get(), graphics::toPango(rect.width()));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), chapter.text.data(), static_cast<int>(chapter.text.size()));
    graphics::LayoutIterPtr iter(pango_layout_get_iter(layout.get()));
    int height = 0;
    do {
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
      height += logical.height;
    } while (pango_layout_iter_next_line(iter.get()));
    benchmark::DoNotOptimize(height);
  }
}

// Prints each pagination's time over its floor's after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nchapter: %s, %zu code units\n", benchChapter().source.c_str(),
                foundation::text::utf16Length(benchChapter().text));
    for (const auto& s : kSettings) {
      const auto pagination = times_.find("pagination/" + settingName(s));
      const auto floor = times_.find("floor/" + settingName(s));
      if (pagination == times_.end() || floor == times_.end() || floor->second <= 0) continue;
      std::printf("%-10s pagination / floor = %.2f\n", settingName(s).c_str(), pagination->second / floor->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& s : kSettings) {
    benchmark::RegisterBenchmark(("pagination/" + settingName(s)).c_str(), paginate, s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("floor/" + settingName(s)).c_str(), floorLayout, s)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
