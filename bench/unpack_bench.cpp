// Unpacking a large password archive of chapters with ZipUnpacker, against
// `unzip -P` on the same archive in the same run. Prints the ratio (ours over
// unzip's time; at most 1 is the goal).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "catalogue/ZipUnpacker.h"
#include "catalogue/ZipWriter.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "bench-password16";
constexpr std::size_t kChapters = 500;
constexpr std::size_t kChapterBytes = 100 * 1024;  // 500 x 100 KiB = 50 MiB of text

// A folder of its own under the system's temporary folder, removed at exit.
struct Workspace {
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "unpack-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path() / "unpack-bench";
    archive = root / "book.zip";
    writeArchive();
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Chapters of Chinese text drawn from a small vocabulary, so they compress
  // about as well as real novels do.
  void writeArchive() {
    const char* const words[] = {"江湖", "少年", "剑", "月光", "山门", "师父", "说道", "，", "。", "他", "她",
                                 "客栈", "风雪", "长街", "酒", "刀", "心中", "一声", "不知", "\n"};
    std::mt19937 random(42);
    catalogue::ZipWriter writer(archive, kPassword);
    for (std::size_t i = 0; i < kChapters; ++i) {
      std::string text;
      text.reserve(kChapterBytes + 16);
      while (text.size() < kChapterBytes) text += words[random() % std::size(words)];
      writer.addFile("chapters/" + std::to_string(i) + ".txt", text);
    }
    if (!writer.close()) std::fprintf(stderr, "cannot write the bench archive\n");
  }

  fs::path root;
  fs::path archive;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

void clear(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}

void zipUnpacker(benchmark::State& state) {
  const fs::path out = workspace().root / "ours";
  for (auto _ : state) {
    state.PauseTiming();
    clear(out);
    state.ResumeTiming();
    catalogue::ZipUnpacker unpacker;
    bool ok = unpacker.openWithPassword(workspace().archive, kPassword) && unpacker.unpackTo(out, true);
    unpacker.closeArchive();
    if (!ok) state.SkipWithError(unpacker.failure().c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChapters * kChapterBytes));
}

void unzipCommand(benchmark::State& state) {
  const fs::path out = workspace().root / "unzip";
  const std::string archive = workspace().archive.string(), folder = out.string();
  for (auto _ : state) {
    state.PauseTiming();
    clear(out);
    state.ResumeTiming();
    const char* argv[] = {"unzip", "-qq", "-o", "-P", kPassword, archive.c_str(), "-d", folder.c_str(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawnp(&pid, "unzip", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("unzip failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChapters * kChapterBytes));
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ours = times_.find("unpack/ZipUnpacker"), theirs = times_.find("unpack/unzip -P");
    if (ours == times_.end() || theirs == times_.end()) return;
    std::printf("\nunpack ratio (ZipUnpacker / unzip -P): %.2f  (target: at most 1.00)\n",
                ours->second / theirs->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  workspace();
  benchmark::RegisterBenchmark("unpack/ZipUnpacker", zipUnpacker)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("unpack/unzip -P", unzipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
