// The catalogue's tabs end to end: the program itself, headless on every
// device, against a catalogue the test builds and serves on a free port.
#include <gtest/gtest.h>
#include <httplib.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// A port nobody listens on now (the kernel's choice for port 0).
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// novelshelf-catalogue: the demo catalogue built for one port and served on
// it by the tool itself, stopped by its process id when the test ends.
class CatalogueProcess {
 public:
  explicit CatalogueProcess(const fs::path& folder) {
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) start(folder);
  }
  ~CatalogueProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool isServing() const { return pid_ > 0; }
  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tovrelle/"; }

 private:
  void start(const fs::path& folder) {
    port_ = freePort();
    const fs::path built = folder / ("catalogue-" + std::to_string(port_));
    const std::string build = e2e::quoted(NOVELSHELF_CATALOGUE_TOOL) + " build " +
                              e2e::quoted(NOVELSHELF_SOURCE_DIR "/resources/demo-catalogue") + " " +
                              e2e::quoted(built.string()) + " --host 127.0.0.1:" + std::to_string(port_) +
                              " --config " + e2e::quoted(NOVELSHELF_SOURCE_DIR "/resources/config.json") +
                              " >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) return;
    const pid_t child = ::fork();
    if (child == 0) {
      // Its log lines would only crowd the test's output.
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      const std::string port = std::to_string(port_);
      ::execl(NOVELSHELF_CATALOGUE_TOOL, NOVELSHELF_CATALOGUE_TOOL, "serve", built.c_str(), "--port", port.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (child < 0) return;
    // The tool goes on in the background: it serves once it answers.
    httplib::Client client("127.0.0.1", port_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto answer = client.Get("/tovrelle/xml/zuixin.xml"); answer && answer->status == 200) {
        pid_ = child;
        return;
      }
      if (::waitpid(child, nullptr, WNOHANG) == child) return;  // it could not listen: another port
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
  }

  pid_t pid_ = -1;
  int port_ = 0;
};

// One script for every device: texts are tapped, never places.
std::string journey(const std::string& device) {
  const std::string shot = "screenshot " + device + "-";
  return "wait 0.5\n"
         "tap \"最新\"\n"
         "wait 2\n"
         "expect 云栖山记\n" +
         shot + "newest.png\n" +
         "tap \"云栖山记\"\n"
         "wait 1\n"
         "expect 《云栖山记》简介\n" +
         shot + "panel.png\n" +
         "tap \"《云栖山记》简介\"\n"
         "wait 1\n"
         "tap \"下 载\"\n"
         "wait 3\n"
         "expect 阅 读\n" +
         shot + "downloaded.png\n" +
         "tap \"阅 读\"\n"
         "wait 3\n"
         "tap 160 300\n"  // the first-run picture goes, the controls hide
         "wait 1\n"
         "expect 页码 1/\n" +
         shot + "reader.png\n" +
         "tap 160 300\n"  // the controls again
         "wait 1\n"
         "tap \"书架\"\n"
         "wait 1\n"
         "tap \"专题\"\n"
         "wait 2\n"
         "tap \"· 江湖\"\n"
         "wait 2\n"
         "expect 十里铺灯影\n" +
         shot + "topic.png\n" +
         "tap \"分类\"\n"
         "wait 2\n" +
         shot + "tags.png\n" +
         "tap \"悬疑\"\n"
         "wait 2\n"
         "expect 十里铺灯影\n" +
         shot + "tag.png\n" +
         "tap \"搜索\"\n"
         "wait 2\n"
         "tap \"书名、作者或关键词\"\n"
         "type 湖心岛\n"
         "key return\n"
         "wait 2\n"
         "expect '湖心岛'搜索结果\n"
         "expect 湖心岛守塔人\n" +
         shot + "search.png\n" +
         "tap \"搜索\"\n"  // the selected tab again: back to the search screen
         "wait 2\n"
         "tap \"· 剑客\"\n"
         "wait 2\n"
         "expect '剑客'搜索结果\n"
         "expect 青锋别调\n" +
         shot + "keyword.png\n" +
         "tap \"搜索\"\n"
         "wait 2\n" +
         shot + "cloud.png\n" +
         "tap \"狐\"\n"
         "wait 2\n"
         "expect '狐'搜索结果\n"
         "expect 采药女与狐\n" +
         shot + "cloud-label.png\n";
}

class CatalogueJourney : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(CatalogueJourney, BrowsesDownloadsReadsAndSearchesTheCatalogue) {
  testsupport::TempFolder folder;
  CatalogueProcess catalogue(folder.path());
  ASSERT_TRUE(catalogue.isServing());
  const std::string device = GetParam();
  fs::create_directories(folder.path() / "home");
  std::ofstream(folder.path() / "home" / "config.json") << "{\"catalogueBaseURL\": \"" << catalogue.baseURL() << "\"}";
  std::ofstream(folder.path() / "journey.script") << journey(device);
  const auto run = e2e::runNovelshelf(folder.path(), {"--headless", "--device", device, "--script", "journey.script",
                                                      "--home", "home", "--screenshots", "shots"});
  EXPECT_EQ(run.status, 0) << device << ":\n" << run.output;
  for (const char* name : {"newest", "panel", "downloaded", "reader", "topic", "tags", "tag", "search", "keyword",
                           "cloud", "cloud-label"}) {
    EXPECT_TRUE(fs::exists(folder.path() / "shots" / (device + "-" + name + ".png"))) << name;
  }
  if (const char* keep = std::getenv("NOVELSHELF_KEEP_SCREENSHOTS")) {
    fs::create_directories(keep);
    fs::copy(folder.path() / "shots", keep, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, CatalogueJourney, ::testing::Values("phone", "phone568", "tablet"));
