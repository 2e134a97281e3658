#pragma once
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/HeadlessProgram.h"

namespace e2e {

// A port nobody listens on now (the kernel's choice for port 0).
inline int freePort() {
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
  explicit CatalogueProcess(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) start(folder);
  }
  ~CatalogueProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool isServing() const { return pid_ > 0; }
  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tovrelle/"; }
  // Makes `home` (made when missing) browse this catalogue.
  void becomeCatalogueOf(const std::filesystem::path& home) const {
    std::filesystem::create_directories(home);
    std::ofstream(home / "config.json") << "{\"catalogueBaseURL\": \"" << baseURL() << "\"}";
  }

 private:
  void start(const std::filesystem::path& folder) {
    port_ = freePort();
    const std::filesystem::path built = folder / ("catalogue-" + std::to_string(port_));
    const std::string build = quoted(NOVELSHELF_CATALOGUE_TOOL) + " build " +
                              quoted(NOVELSHELF_SOURCE_DIR "/resources/demo-catalogue") + " " +
                              quoted(built.string()) + " --host 127.0.0.1:" + std::to_string(port_) +
                              " --config " + quoted(NOVELSHELF_SOURCE_DIR "/resources/config.json") +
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

}  // namespace e2e
