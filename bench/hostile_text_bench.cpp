// Whole-chapter pagination of hostile chapters against ordinary Chinese text
// of the same length in bytes (the longest built-in chapter repeated), in CPU
// time: runs with no break opportunity (a letter repeated, em dashes, CJK
// full stops), a character wider than the page (spacing marks on one
// consonant), combining marks stacked on one letter, long runs between
// words, and a whole chapter of the largest size allowed that is one run.
//
// Prints `hostile_text_NAME ratio` for each chapter on the phone at text
// size 17 and on the tablet at 21, the worst of them as `hostile_text
// ratio` (target 3 at most), and the largest chapter's time over two
// seconds (target below 1).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchChapters.h"
#include "bench/TimesReporter.h"
#include "reader/JJChapter.h"

namespace fs = std::filesystem;

namespace {

std::string repeatTo(const std::string& piece, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() + piece.size() <= bytes) text += piece;
  return text;
}

struct Chapter {
  const char* name;
  std::string text;
};

std::string largestChapterRun() { return std::string(JJChapter::kDefaultChapterSizeLimit, 'a'); }

const std::vector<Chapter>& hostileChapters() {
  static const std::vector<Chapter> chapters = [] {
    std::vector<Chapter> c;
    c.push_back({"run_64K", std::string(64 * 1024, 'a')});
    c.push_back({"run_1M", std::string(1024 * 1024, 'a')});
    c.push_back({"em_dashes_100K", repeatTo("\xE2\x80\x94", 3 * 100 * 1024)});
    c.push_back({"cjk_full_stops_1M", repeatTo("\xE3\x80\x82", 1024 * 1024)});
    c.push_back({"wide_character_256K", "\xE0\xA4\x95" + repeatTo("\xE0\xA4\xBE", 256 * 1024)});
    c.push_back({"combining_marks_1M", "a" + repeatTo("\xCC\x81", 1024 * 1024)});
    c.push_back({"runs_between_words_1M", repeatTo(std::string(3000, 'x') + " word ", 1024 * 1024)});
    return c;
  }();
  return chapters;
}

// Ordinary text of `bytes` bytes, whole characters.
std::string ordinaryText(std::size_t bytes) {
  std::string piece = bench::longestBuiltInChapter();
  if (piece.empty()) piece = "　　天色将晚，渡口的石阶被潮水打湿，泛着青色的光。老船夫把竹篙插进水里。";
  if (piece.back() != '\n') piece += '\n';
  std::string text;
  while (text.size() < bytes) text += piece;
  text.resize(bytes);
  while (!text.empty() && !foundation::text::isValidUtf8(text)) text.pop_back();
  return text;
}

struct Setting {
  const char* device;
  double textSize;
};
const Setting kSettings[] = {{"phone", 17}, {"tablet", 21}};

std::string settingName(const Setting& s) { return std::string(s.device) + "/" + std::to_string(int(s.textSize)); }

void paginate(benchmark::State& state, Setting setting, fs::path file) {
  bench::useDevice(setting.device);
  const auto attributes = TextAttributes::forPage(setting.textSize, graphics::Color::black());
  const auto info = foundation::Device::current();
  const graphics::Rect rect = JJPage::rectForViewSize({info.screenWidth, info.screenHeight});
  uint32_t pages = 0;
  for (auto _ : state) {
    JJChapter chapter(file.string());
    benchmark::DoNotOptimize(chapter.loadPage(0, attributes, rect));
    pages = chapter.estimatedPages();
  }
  state.counters["pages"] = pages;
}

void registerPair(const std::string& name, const std::string& text, const Setting& setting, bool once) {
  const fs::path hostile = bench::benchFile("novelshelf-hostile-" + name + ".txt", text);
  const fs::path ordinary = bench::benchFile("novelshelf-ordinary-" + name + ".txt", ordinaryText(text.size()));
  const std::string suffix = "/" + settingName(setting);
  auto* a = benchmark::RegisterBenchmark(("hostile/" + name + suffix).c_str(), paginate, setting, hostile);
  auto* b = benchmark::RegisterBenchmark(("ordinary/" + name + suffix).c_str(), paginate, setting, ordinary);
  for (auto* bench : {a, b}) {
    bench->Unit(benchmark::kMillisecond);
    if (once) bench->Iterations(1);
  }
}

class RatioReporter : public bench::TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    double worst = 0;
    auto ratio = [&](const std::string& name) {
      double largest = 0;
      for (const Setting& s : kSettings) {
        const std::string suffix = "/" + settingName(s);
        const std::string once = name == "run_8M" ? "/iterations:1" : "";
        const double hostile = time("hostile/" + name + suffix + once);
        const double ordinary = time("ordinary/" + name + suffix + once);
        if (hostile > 0 && ordinary > 0) largest = std::max(largest, hostile / ordinary);
      }
      if (largest > 0) std::printf("hostile_text_%s ratio = %.2f\n", name.c_str(), largest);
      worst = std::max(worst, largest);
    };
    for (const Chapter& c : hostileChapters()) ratio(c.name);
    ratio("run_8M");
    if (worst > 0) std::printf("hostile_text ratio = %.2f\n", worst);
    // Times are in milliseconds.
    const double largest = time("hostile/run_8M/phone/17/iterations:1");
    if (largest > 0) {
      std::printf("run_8M_phone_17_ms = %.0f, ordinary_8M_phone_17_ms = %.0f\n", largest,
                  time("ordinary/run_8M/phone/17/iterations:1"));
      std::printf("hostile_text_8M_over_two_seconds ratio = %.2f\n", largest / 2000);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (const Setting& s : kSettings)
    for (const Chapter& c : hostileChapters()) registerPair(c.name, c.text, s, false);
  registerPair("run_8M", largestChapterRun(), kSettings[0], true);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
