#pragma once
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/foundation/Paths.h"

namespace testsupport {

// A web server on 127.0.0.1 for the reader's pages:
//   /apps.html   the other-applications page the demo catalogue serves
//   /held.html   answered only once release() is called
//   anything else: 404
// It counts the requests for each path.
class PageServer {
 public:
  PageServer() {
    std::ifstream in(foundation::bundleDirectory() / "demo-catalogue" / "apps.html");
    std::ostringstream page;
    page << in.rdbuf();
    appsPage_ = page.str();
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::unique_lock lock(mutex_);
        ++hits_[request.path];
        if (request.path == "/held.html") released_.wait(lock, [this] { return open_; });
      }
      if (request.path == "/apps.html" || request.path == "/held.html") {
        response.set_content(appsPage_, "text/html; charset=utf-8");
      } else {
        response.status = 404;
      }
    });
    // One request a connection: a kept-alive one would hold stop() for its time-out.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~PageServer() {
    release();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    released_.notify_all();
  }

 private:
  std::string appsPage_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, int> hits_;
  bool open_ = false;
};

}  // namespace testsupport
