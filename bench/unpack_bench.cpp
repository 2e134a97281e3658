// Unpacking a 50 MB password archive of chapters with ZipUnpacker, against
// `unzip -P` on the same archive in the same run, several repetitions each.
// Prints the medians' ratio (ours over unzip's wall time) on a line of its own:
//   unpack ratio = X.XX    (target: at most 1.00)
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
// Text of many different characters compresses to about 0.6 of its size, as
// real novels do: 500 x 160 KiB of text make an archive of about 50 MB.
constexpr std::size_t kChapterBytes = 160 * 1024;
constexpr int kRepetitions = 5;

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

  // Chapters of Chinese text: characters drawn from the common range with
  // punctuation and line feeds, so that they compress about as well as real
  // novels do, not as well as a small vocabulary would.
  void writeArchive() {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> character(0x4E00, 0x4E00 + 3500);
    catalogue::ZipWriter writer(archive, kPassword);
    for (std::size_t i = 0; i < kChapters; ++i) {
      std::string text;
      text.reserve(kChapterBytes + 16);
      while (text.size() < kChapterBytes) {
        const int roll = static_cast<int>(random() % 40);
        if (roll == 0) text += "\n";
        else if (roll < 4) text += roll == 1 ? "。" : "，";
        else appendUtf8(text, character(random));
      }
      writer.addFile("chapters/" + std::to_string(i) + ".txt", text);
    }
    if (!writer.close()) std::fprintf(stderr, "cannot write the bench archive\n");
    std::error_code ec;
    std::printf("archive: %.1f MB of %.1f MB of text\n", static_cast<double>(fs::file_size(archive, ec)) / 1e6,
                static_cast<double>(kChapters * kChapterBytes) / 1e6);
  }

  static void appendUtf8(std::string& text, int c) {  // three bytes for the CJK range
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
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
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ours = times_.find("unpack/ZipUnpacker"), theirs = times_.find("unpack/unzip -P");
    if (ours == times_.end() || theirs == times_.end()) return;
    std::printf("unpack ratio = %.2f\n", ours->second / theirs->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  workspace();
  for (auto* bench : {benchmark::RegisterBenchmark("unpack/ZipUnpacker", zipUnpacker),
                      benchmark::RegisterBenchmark("unpack/unzip -P", unzipCommand)}) {
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
