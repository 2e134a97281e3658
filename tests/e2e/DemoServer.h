#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "tools/catalogue/CatalogueServer.h"

namespace e2e {

// The build's demo catalogue, served on a free loopback port while it lives.
class DemoServer {
 public:
  DemoServer() {
    // The server says what it answered in its log lines.
    foundation::setLogSink([this](foundation::LogLevel, std::string_view line) {
      std::lock_guard lock(mutex_);
      served_.emplace_back(line);
    });
    std::string error;
    server_ = CatalogueServer::open(std::filesystem::path(NOVELSHELF_BINARY_DIR) / "demo-catalogue", error);
    EXPECT_TRUE(server_) << error;
    if (!server_) return;
    port_ = server_->bind(0).value_or(0);
    thread_ = std::thread([this] { server_->run(); });
  }
  ~DemoServer() {
    if (!thread_.joinable()) return;
    // stop() ends only a run() that is answering: one answered request shows
    // it has begun (the socket listens since bind()).
    httplib::Client("127.0.0.1", port_).Get("/");
    server_->stop();
    thread_.join();
    foundation::setLogSink({});
  }
  std::vector<std::string> served() {
    std::lock_guard lock(mutex_);
    return served_;
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  std::unique_ptr<CatalogueServer> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> served_;
};

}  // namespace e2e
