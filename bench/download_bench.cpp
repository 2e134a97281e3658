// A 50 MB archive downloaded over loopback as the download queue does it
// (the fetch queue streaming the body into the archive file on its transfer
// thread, the file flushed and put in place), against `curl -s -o FILE`
// followed by an fsync of FILE. The server runs in this program. Each side
// runs several times, alternately; prints the median of each and
//   download_over_curl ratio = X.XX     (target: at most 1.1)
#include <fcntl.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/Median.h"
#include "catalogue/ArchiveDownloadFile.h"
#include "catalogue/BookFiles.h"
#include "components/FetchQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

// The process environment, handed to curl by posix_spawnp.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// 52,428,800 bytes, a multiple of 8, so the fill loop below leaves no bytes unset.
constexpr std::size_t kArchiveBytes = 50 * 1024 * 1024;
// An odd count, so the median is a single middle measurement.
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;
// Counted over every run, then divided by the number of runs at the end.
int progressReports = 0;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Random bytes: an archive compresses no further.
std::string archiveBody() {
  std::string body(kArchiveBytes, '\0');
  // The fixed seed gives the same body on every run.
  std::mt19937_64 random(7);
  for (std::size_t i = 0; i + 8 <= body.size(); i += 8) {
    const std::uint64_t word = random();
    std::memcpy(body.data() + i, &word, 8);
  }
  return body;
}

double ourDownload(FetchQueue& fetches, const std::string& url) {
  // The time covers creating the archive file, the fetch and putting the file in place.
  const auto start = Clock::now();
  auto archive = std::make_shared<catalogue::ArchiveDownloadFile>("bench");
  auto operation = std::make_shared<FetchOperation>(FetchRequest{url});
  // Each received chunk is appended to the archive file, and append's result is passed back to the
  // fetch queue.
  operation->bodyReceiver = [archive](const std::uint8_t* bytes, std::size_t length) {
    return archive->append(bytes, length);
  };
  bool done = false, ok = false;
  // The completion captures locals by reference; this is sound only because the loop below waits
  // for it before returning.
  operation->fetchCompletion = [&](const std::optional<FetchResponse>&, const foundation::Data&,
                                   const std::optional<FetchError>& error) {
    done = true;
    ok = !error;
  };
  operation->fetchProgress = [](float, std::int64_t, std::int64_t) { ++progressReports; };
  fetches.submitFetch(operation);
  auto& loop = foundation::RunLoop::main();
  // Completion arrives as a task posted to the main run loop, so the loop waits up to 1 s at a
  // time for tasks and runs them.
  while (!done) {
    loop.waitForPostedTask(1.0);
    loop.runPending();
  }
  // A failed fetch, a failed placement or a file of the wrong size ends the whole program.
  if (!ok || !archive->place() || fs::file_size(catalogue::archivePath("bench")) != kArchiveBytes) {
    std::fprintf(stderr, "the download failed\n");
    std::exit(1);
  }
  return secondsSince(start);
}

double curlDownload(const std::string& url, const fs::path& file) {
  const auto start = Clock::now();
  const std::string target = file.string();
  const char* argv[] = {"curl", "-s", "-o", target.c_str(), url.c_str(), nullptr};
  pid_t pid = 0;
  // A spawn failure returns -1, which main takes to mean that curl failed.
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // The fsync makes curl pay for flushing the file to disk, as the archive file does when it is
  // placed.
  const int fd = ::open(target.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) return -1;
  ::close(fd);
  // A nonzero exit or a short file also returns -1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || fs::file_size(file) != kArchiveBytes) return -1;
  return secondsSince(start);
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "download-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path home = pattern;
  foundation::setHomeDirectory(home);
  // Resets the main run loop with no clock given.
  foundation::RunLoop::main().reset(nullptr);

  const std::string body = archiveBody();
  httplib::Server server;
  // The handler captures the body by reference; it stays valid because the server is stopped
  // before the body goes out of scope.
  server.Get("/book.zip", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(body, "application/zip");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/book.zip";

  // One fetch queue is reused across runs.
  FetchQueue fetches;
  std::vector<double> ours, curls;
  // The two downloaders alternate, so a slow stretch of the machine affects both sides.
  for (int run = 0; run < kRuns; ++run) {
    ours.push_back(ourDownload(fetches, url));
    // The placed archive is removed so that the next run places a fresh file.
    fs::remove(catalogue::archivePath("bench"));
    const double curl = curlDownload(url, home / "curl.zip");
    // The first curl failure stops the runs; ours then holds one more entry than curls.
    if (curl < 0) {
      std::fprintf(stderr, "curl failed\n");
      break;
    }
    curls.push_back(curl);
    fs::remove(home / "curl.zip");
  }
  server.stop();
  serving.join();
  std::error_code ec;
  fs::remove_all(home, ec);
  if (curls.empty()) return 1;
  std::printf("50 MB over loopback, median of %zu runs: ours %.1f ms, curl %.1f ms\n", ours.size(),
              bench::median(ours) * 1000, bench::median(curls) * 1000);
  // Integer division, so the count per download is rounded down.
  std::printf("progress reports per download: %d\n", progressReports / static_cast<int>(ours.size()));
  std::printf("download_over_curl ratio = %.2f\n", bench::median(ours) / bench::median(curls));
  return 0;
}
