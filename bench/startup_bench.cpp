// From the start of the program to its first shelf frame (the headless host
// launching, settling and writing a screenshot of the shelf), with 1, 500 and
// 2,000 downloaded books on the shelf. Each count runs several times,
// alternately; prints the medians and
//   startup_<n>_books_over_1_book ratio = X.XX    (target for 2,000: at most 1.3)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;
#include "bench/Median.h"

namespace fs = std::filesystem;

namespace {

// Seven runs per count; the median is the fourth of the seven sorted times, so up to three slow or
// fast outliers on either side do not move it.
constexpr int kRuns = 7;
const int kCounts[] = {1, 500, 2000};

// The stream is a temporary, so the file is flushed and closed at the end of this statement,
// before the child program can read it.
void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A plist holding an array of one string; each book uses it for its spine file list and its
// chapter titles.
std::string stringArray(const std::string& item) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>" + item +
         "</string></array></plist>\n";
}

// A home whose books folder holds `count` small downloaded books.
fs::path homeWithBooks(const fs::path& root, int count) {
  // Each count gets its own home, built once in main and reused by every run of that count.
  const fs::path home = root / ("home-" + std::to_string(count));
  const fs::path books = home / "Library" / "Caches" / "books";
  for (int i = 0; i < count; ++i) {
    const fs::path book = books / ("第" + std::to_string(i) + "本书");
    fs::create_directories(book);
    writeText(book / "spine.plist", stringArray("1.txt"));
    writeText(book / "spineTitle.plist", stringArray("第一章"));
    writeText(book / "1.txt", "　　天色将晚，渡口的石阶被潮水打湿。\n");
  }
  // Makes sure the home exists even when the count is zero and the loop creates nothing.
  fs::create_directories(home);
  return home;
}

// Returns the seconds from just before the spawn to the child's exit, which covers launching,
// settling and writing the screenshot, or -1 if the spawn fails or the child exits abnormally or
// with a non-zero status; every run overwrites the same script and picture in the folder.
double runOnce(const fs::path& program, const fs::path& folder, const fs::path& home) {
  const std::string script = (folder / "first-frame.script").string(), homeText = home.string();
  const std::string shot = (folder / "first-frame.png").string();
  writeText(script, "screenshot " + shot + "\n");
  const char* argv[] = {program.c_str(), "--headless", "--device", "phone", "--script", script.c_str(),
                        "--home", homeText.c_str(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  // The program lies beside this one.
  const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "novelshelf";
  std::string pattern = (fs::temp_directory_path() / "startup-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path root = pattern;

  std::map<int, fs::path> homes;
  for (int count : kCounts) homes[count] = homeWithBooks(root, count);
  std::map<int, std::vector<double>> times;
  // Counts alternate within each pass (1, 500, 2000, 1, 500, 2000, ...), so a change in machine
  // load over time falls on every count rather than on one.
  for (int run = 0; run < kRuns; ++run) {
    for (int count : kCounts) {
      const double seconds = runOnce(program, root, homes[count]);
      if (seconds < 0) {
        std::fprintf(stderr, "novelshelf failed with %d books\n", count);
        return 1;
      }
      times[count].push_back(seconds);
    }
  }
  std::error_code ec;
  // The homes are removed before reporting, since every time has been collected by now.
  fs::remove_all(root, ec);
  // The one-book median is the baseline: for example 200 ms for one book and 240 ms for 2,000
  // gives a ratio of 1.20, within the 1.3 target.
  const double one = bench::median(times[1]);
  for (int count : kCounts) std::printf("%d books: %.1f ms (median of %d)\n", count, bench::median(times[count]) * 1000, kRuns);
  for (int count : kCounts) {
    if (count == 1) continue;
    std::printf("startup_%d_books_over_1_book ratio = %.2f\n", count, bench::median(times[count]) / one);
  }
  return 0;
}
