/*
 * Serves test bytes over HTTP on a local port, from a background thread. Bytes stored with put()
 * are available under three routes: whole, chunked without a length, and held until release()
 * names them. One mutex guards the files, counters and release set, and the condition variable
 * wakes held requests when a name is released or the server closes. The constructor returns only
 * once the server runs. The destructor marks closing and wakes every held request before stopping
 * and joining.
 */
#pragma once
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A catalogue server on 127.0.0.1 that serves book archives:
//   /books/<name>   the bytes put under that name (404 when none)
//   /held/<name>    the same, once release(name) was called (or at the end)
class ArchiveServer {
 public:
  ArchiveServer() {
    server_.Get(R"(/books/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
      serve(request.matches[1], response);
    });
    // Without a length: the body in chunks.
    server_.Get(R"(/chunked/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
      std::string bytes;
      {
        std::lock_guard lock(mutex_);
        bytes = files_[request.matches[1]];
      }
      // The provider works on its own copy of the bytes and writes them in 1024-byte slices; 2500
      // bytes, for example, go out as 1024, 1024 and 452. It gives up if the sink refuses a write.
      response.set_chunked_content_provider("application/zip", [bytes](std::size_t, httplib::DataSink& sink) {
        for (std::size_t at = 0; at < bytes.size(); at += 1024)
          if (!sink.write(bytes.data() + at, std::min<std::size_t>(1024, bytes.size() - at))) return false;
        sink.done();
        return true;
      });
    });
    server_.Get(R"(/held/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string name = request.matches[1];
      {
        std::unique_lock lock(mutex_);
        // The request is counted before it waits, so a test can use arrivals() to see it has
        // arrived while it is still held.
        ++waiting_[name];
        changed_.notify_all();
        // The predicate guards against spurious wakeups. The lock is dropped before serve(), which
        // takes it again.
        changed_.wait(lock, [&] { return released_.count(name) > 0 || closing_; });
      }
      serve(name, response);
    });
    // Binding to a free port before listening lets url() report the port at once.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the server runs would be lost and leave listen() waiting for ever.
    while (!server_.is_running()) std::this_thread::yield();
  }

  ~ArchiveServer() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  void put(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[name] = std::move(bytes);
  }
  void release(const std::string& name) {
    {
      std::lock_guard lock(mutex_);
      released_.insert(name);
    }
    changed_.notify_all();
  }
  // How many requests for /held/<name> have arrived.
  int arrivals(const std::string& name) {
    std::lock_guard lock(mutex_);
    return waiting_[name];
  }
  int requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve(const std::string& name, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    ++requests_;
    auto file = files_.find(name);
    if (file == files_.end()) {
      response.status = 404;
      response.set_content("no such book", "text/plain");
      return;
    }
    response.set_content(file->second, "application/zip");
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> waiting_;
  std::set<std::string> released_;
  int requests_ = 0;
  bool closing_ = false;
};
