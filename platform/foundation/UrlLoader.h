#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "platform/foundation/UrlRequest.h"

namespace foundation {

class UrlTransfers;
class UrlLoader;

// One load started by a UrlLoader; cancel() stops it, and its completion
// then never runs.
class UrlLoad : public std::enable_shared_from_this<UrlLoad> {
 public:
  void cancel();
  bool isFinished() const { return done_; }

 private:
  friend class UrlLoader;
  std::weak_ptr<UrlLoader> loader_;
  std::atomic<bool> done_ = false;
};

// Loads web addresses for views and components (pictures, pages), each on its
// own, as many at a time as are asked for: unlike the application's fetch
// queue, nothing here waits behind a download. Transfers run on a thread of
// the loader's own; completions come back through RunLoop::main().post.
class UrlLoader : public std::enable_shared_from_this<UrlLoader> {
 public:
  using Completion = std::function<void(const UrlResult&)>;

  // The one loader of the process, made on first use and never destroyed
  // (its thread may still run while the process exits).
  static UrlLoader& shared();

  static std::shared_ptr<UrlLoader> make();
  ~UrlLoader();
  UrlLoader(const UrlLoader&) = delete;
  UrlLoader& operator=(const UrlLoader&) = delete;

  // Starts the load; the completion runs once on the main run loop with the
  // result, unless the load is cancelled first. Any thread may call it.
  std::shared_ptr<UrlLoad> load(UrlRequest request, Completion completion);

  // Loads started and neither finished nor cancelled; a finished load stops
  // counting when its completion runs.
  int pendingCount() const;

 private:
  UrlLoader();
  void finish(const std::shared_ptr<UrlLoad>& load, const Completion& completion, const UrlResult& result);
  void cancel(UrlLoad& load);

  friend class UrlLoad;
  std::unique_ptr<UrlTransfers> transfers_;
  mutable std::mutex mutex_;
  std::set<const UrlLoad*> pending_;
};

}  // namespace foundation
