#pragma once
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace testsupport {

// A web server on 127.0.0.1, on a free port of its own, serving the pages it
// is given (path to HTML); any other path is answered 404. The paths in
// `held` are answered only once release() is called (or the server goes).
// It counts the requests for every path.
class PageServer {
 public:
  explicit PageServer(std::map<std::string, std::string> pages, std::set<std::string> held = {})
      : pages_(std::move(pages)), held_(std::move(held)) {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::unique_lock lock(mutex_);
        ++hits_[request.path];
        if (held_.count(request.path)) released_.wait(lock, [this] { return open_; });
      }
      const auto page = pages_.find(request.path);
      if (page == pages_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(page->second, "text/html; charset=utf-8");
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
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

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
  const std::map<std::string, std::string> pages_;
  const std::set<std::string> held_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, int> hits_;
  bool open_ = false;
};

}  // namespace testsupport
