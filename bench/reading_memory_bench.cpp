// Peak resident memory of the whole application reading, on each device, in
// two runs of the headless host (the peak is the child's own, getrusage
// through wait4; each run is repeated and the median kept):
//   reading: a downloaded book whose chapter holds 40,000 characters opened,
//     the first-run picture put away, pages turned by taps and by drags, the
//     controls shown and hidden;
//   app reading: launched on the shelf with a fresh home, a built-in book
//     opened (the first-run picture and the controls up), three pages swiped.
// Prints the medians and
//   reading_peak_<device>_over_80mb ratio = X.XX        (target: at most 1.00)
//   app_reading_peak_<device>_over_80mb ratio = X.XX    (target: at most 1.00)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;
#include "bench/Median.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3;
constexpr double kTargetMB = 80;
constexpr const char* kTitle = "长夜书";
constexpr const char* kBuiltInTitle = "青石渡";

struct Device {
  const char* name;
  int width;
  int height;
};
constexpr Device kDevices[] = {{"phone", 320, 480}, {"phone568", 320, 568}, {"tablet", 768, 1024}};

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string stringArray(const std::string& item) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>" + item +
         "</string></array></plist>\n";
}

// 40,000 characters of paragraphs, none of them repeated word for word.
std::string chapterText() {
  const std::string sentences[] = {"天色将晚，渡口的石阶被潮水打湿。", "她收了伞，轻轻叫了一声。",
                                   "铺子不大，进深却很长，书架一直顶到屋梁。", "灯下的老人正在修补一本旧书。",
                                   "雨落在瓦上，像有人在很远的地方翻书。"};
  std::string text;
  int characters = 0, paragraph = 0;
  while (characters < 40000) {
    text += "　　第" + std::to_string(++paragraph) + "段。";
    for (int i = 0; i < 6; ++i) {
      const std::string& s = sentences[(paragraph + i) % 5];
      text += s;
      characters += static_cast<int>(s.size() / 3);
    }
    text += "\n";
  }
  return text;
}

fs::path freshHome(const fs::path& root) {
  const fs::path home = root / "home";
  std::error_code ec;
  fs::remove_all(home, ec);
  fs::create_directories(home);
  return home;
}

fs::path homeWithLongChapter(const fs::path& root) {
  const fs::path home = freshHome(root);
  const fs::path book = home / "Library" / "Caches" / "books" / kTitle;
  fs::create_directories(book);
  writeText(book / "spine.plist", stringArray("1.txt"));
  writeText(book / "spineTitle.plist", stringArray("第一章"));
  writeText(book / "1.txt", chapterText());
  return home;
}

std::string readingScript(const Device& device) {
  const std::string right = std::to_string(device.width - 20), middleY = std::to_string(device.height / 2);
  const std::string middleX = std::to_string(device.width / 2);
  std::string script = "wait 0.5\ntap \"" + std::string(kTitle) + "\"\nwait 2\n";
  script += "tap " + middleX + " " + middleY + "\nwait 1\n";  // the first-run picture goes
  for (int turn = 0; turn < 6; ++turn) script += "tap " + right + " " + middleY + "\nwait 0.5\n";
  for (int turn = 0; turn < 3; ++turn) script += "drag " + right + " " + middleY + " 20 " + middleY + " 0.3\nwait 1\n";
  script += "tap 20 " + middleY + "\nwait 0.5\n";                  // one page back
  script += "tap " + middleX + " " + middleY + "\nwait 1\n";        // the controls
  script += "tap " + middleX + " " + middleY + "\nwait 1\n";        // and away again
  script += "expect 页码\n";
  return script;
}

// Three swipes while the first-run picture and the controls are up; a tap
// afterwards puts the picture away and shows the page reached.
std::string appReadingScript(const Device& device) {
  const std::string right = std::to_string(device.width - 20), middleY = std::to_string(device.height / 2);
  const std::string middleX = std::to_string(device.width / 2);
  std::string script = "wait 0.5\ntap \"" + std::string(kBuiltInTitle) + "\"\nwait 2\n";
  for (int turn = 0; turn < 3; ++turn) script += "drag " + right + " " + middleY + " 20 " + middleY + " 0.3\nwait 1\n";
  script += "tap " + middleX + " " + middleY + "\nwait 1\n";
  script += "expect 页码 4/\n";
  return script;
}

// The child's peak resident set in megabytes, or a negative number on failure.
double peakOfRun(const fs::path& program, const fs::path& folder, const fs::path& home, const Device& device,
                 const std::string& scriptText) {
  const std::string script = (folder / (std::string(device.name) + ".script")).string(), homeText = home.string();
  writeText(script, scriptText);
  const char* argv[] = {program.c_str(), "--headless", "--device", device.name, "--script", script.c_str(),
                        "--home", homeText.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

struct Run {
  const char* name;
  std::function<fs::path(const fs::path& root)> home;
  std::function<std::string(const Device&)> script;
};

// The median peak of a run on a device in megabytes, or a negative number when a run failed.
double medianPeak(const fs::path& program, const fs::path& root, const Run& run, const Device& device) {
  std::vector<double> peaks;
  for (int i = 0; i < kRuns; ++i) {
    // A fresh home each run: the first-run picture shows every time.
    const double peak = peakOfRun(program, root, run.home(root), device, run.script(device));
    if (peak < 0) return -1;
    peaks.push_back(peak);
  }
  return bench::median(peaks);
}

}  // namespace

int main() {
  const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "novelshelf";
  std::string pattern = (fs::temp_directory_path() / "reading-memory-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path root = pattern;
  const Run runs[] = {{"reading", homeWithLongChapter, readingScript}, {"app_reading", freshHome, appReadingScript}};
  int failures = 0;
  for (const Run& run : runs) {
    for (const Device& device : kDevices) {
      const double peak = medianPeak(program, root, run, device);
      if (peak < 0) {
        std::fprintf(stderr, "the %s run failed on %s\n", run.name, device.name);
        ++failures;
        continue;
      }
      std::printf("%s %s: peak %.1f MB (median of %d)\n", run.name, device.name, peak, kRuns);
      std::printf("%s_peak_%s_over_80mb ratio = %.2f\n", run.name, device.name, peak / kTargetMB);
    }
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return failures == 0 ? 0 : 1;
}
