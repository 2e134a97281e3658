#pragma once
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "components/UsageAnalytics.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace cataloguetest {

// A catalogue server on the loopback interface for one test. Documents are
// served by path; every request's raw target is recorded. A path can be held
// back until the test releases it, to order concurrent loads.
class CatalogueTestServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string location;
  };

  CatalogueTestServer() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Answer answer = answerFor(request);
      response.status = answer.status;
      response.set_content(answer.body, "text/xml");
      if (!answer.location.empty()) response.set_header("Location", answer.location);
    });
    // Clients that keep their connections (the URL loader does) must not hold
    // the server's threads, and with them the test's end, for seconds.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server whose accept loop has begun.
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }

  ~CatalogueTestServer() {
    releaseAll();
    server_.stop();
    thread_.join();
  }

  std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::string baseURL() const { return root() + "tovrelle/"; }

  void serve(const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    answers_[path] = Answer{status, std::move(body), ""};
  }

  void serveRedirect(const std::string& path, std::string location) {
    std::lock_guard lock(mutex_);
    answers_[path] = Answer{302, "", std::move(location)};
  }

  // Requests for `path` wait until release(path).
  void holdBack(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_[path] = true;
  }
  void release(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_[path] = false;
    changed_.notify_all();
  }

  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }

  // Makes the default base URL of the configuration point at this server.
  void becomeDefaultCatalogue() const {
    foundation::writeFileAtomically(foundation::homeDirectory() / "config.json",
                                    "{\"catalogueBaseURL\": \"" + baseURL() + "\"}");
    foundation::Config::reload();
  }

 private:
  Answer answerFor(const httplib::Request& request) {
    std::unique_lock lock(mutex_);
    targets_.push_back(request.target);
    changed_.wait(lock, [&] { return !held_[request.path]; });
    auto it = answers_.find(request.path);
    return it == answers_.end() ? Answer{404, "<html>not found</html>", ""} : it->second;
  }

  void releaseAll() {
    std::lock_guard lock(mutex_);
    for (auto& [path, held] : held_) held = false;
    changed_.notify_all();
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, bool> held_;
  std::vector<std::string> targets_;
};

// Online parameters as the analytics service would deliver them at its next
// refresh; `refreshNow` takes them in at once.
inline void publishOnlineParameters(foundation::Dictionary parameters, bool refreshNow = true) {
  foundation::writePropertyListFile(foundation::preferencesDirectory() / "online-parameters.plist",
                                    foundation::Value(std::move(parameters)));
  if (refreshNow) UsageAnalytics::refreshOnlineParameters();
}

// An attribute value as the catalogue server writes it.
inline std::string encrypted(const std::string& text) {
  auto cipher = AES256EncryptWithKey(text, foundation::Config::string("catalogueKey", ""));
  return cipher ? Base64Codec::encodeBase64(*cipher) : std::string();
}

}  // namespace cataloguetest
