#pragma once
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 for fetch tests, on a free port of its own.
//   /bytes?n=N        N bytes with a Content-Length, sent in 4 KiB pieces
//   /chunked?n=N      N bytes in chunks, no length announced
//   /status?code=C    status C with the body "status C"
//   /redirect?to=URL  302 to URL
//   /loop             302 to itself
//   /gate?id=X        holds the answer back until release("X") (or the end)
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/bytes", [](const httplib::Request& request, httplib::Response& response) {
      const std::size_t length = std::stoul(request.get_param_value("n"));
      response.set_content_provider(length, "application/zip", [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::string piece(std::min<std::size_t>(length, 4096), 'x');
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + (offset + i) % 26);
        return sink.write(piece.data(), piece.size());
      });
    });
    server_.Get("/chunked", [](const httplib::Request& request, httplib::Response& response) {
      const std::size_t length = std::stoul(request.get_param_value("n"));
      response.set_chunked_content_provider("text/plain", [length](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= length) {
          sink.done();
          return true;
        }
        const std::string piece(std::min<std::size_t>(length - offset, 1000), 'c');
        return sink.write(piece.data(), piece.size());
      });
    });
    server_.Get("/status", [](const httplib::Request& request, httplib::Response& response) {
      const std::string code = request.get_param_value("code");
      response.status = std::stoi(code);
      response.set_content("status " + code, "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request& request, httplib::Response& response) {
      response.set_redirect(request.get_param_value("to"));
    });
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
    server_.Get("/gate", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string id = request.get_param_value("id");
      std::unique_lock lock(mutex_);
      arrivals_.push_back(id);
      ++inFlight_;
      maxInFlight_ = std::max(maxInFlight_, inFlight_);
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_.count(id) > 0 || closing_; });
      --inFlight_;
      response.set_content("gate " + id, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop has begun would be lost, leaving the
    // destructor's join waiting for ever.
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }

  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
  }
  int port() const { return port_; }

  void release(const std::string& id) {
    {
      std::lock_guard lock(mutex_);
      released_.insert(id);
    }
    changed_.notify_all();
  }

  std::vector<std::string> arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }
  int maxInFlight() {
    std::lock_guard lock(mutex_);
    return maxInFlight_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> arrivals_;
  std::set<std::string> released_;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
  bool closing_ = false;
};
