#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

// One HTTP GET. Two requests are equal when every field is equal; the queue
// replaces a queued request by an equal newer one.
struct FetchRequest {
  // The platform's "reload ignoring local and remote cache data". Nothing is
  // cached here; the value is carried so that equality sees it.
  static constexpr int kReloadIgnoringLocalAndRemoteCacheData = 4;

  std::string url;
  // Seconds allowed for connecting and for any stretch without a received
  // byte; a stalled server fails with FetchError::kTimedOut.
  double timeout = 15.0;
  // Seconds allowed for the whole transfer, so a trickling server cannot hold
  // one of the two slots for ever. 0 means no bound beyond `timeout`.
  double totalTimeout = 600.0;
  int cachePolicy = kReloadIgnoringLocalAndRemoteCacheData;

  friend bool operator==(const FetchRequest&, const FetchRequest&) = default;
};

// The final response, after redirects.
struct FetchResponse {
  long statusCode = 0;
  std::string url;                  // the final address
  std::int64_t expectedLength = -1;  // the announced length; -1 when none was announced
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

struct FetchError {
  // The platform's error codes, so callers can tell a cancel from a failure.
  static constexpr int kCancelled = -999;
  static constexpr int kUnknown = -1;
  static constexpr int kBadURL = -1000;
  static constexpr int kTimedOut = -1001;
  static constexpr int kUnsupportedURL = -1002;
  static constexpr int kCannotFindHost = -1003;
  static constexpr int kCannotConnectToHost = -1004;
  static constexpr int kNetworkConnectionLost = -1005;
  static constexpr int kTooManyRedirects = -1007;
  static constexpr int kBadServerResponse = -1011;  // an HTTP status of 400 or more

  int code = kUnknown;
  std::string message;
};

// (response, received data, error). The response is absent when none arrived
// (connection failure, cancel); the data holds the whole body received, also
// for an HTTP error page, and is empty when no byte arrived. The error is
// absent exactly when the fetch succeeded.
using FetchCompletion =
    std::function<void(const std::optional<FetchResponse>&, const foundation::Data&, const std::optional<FetchError>&)>;
// (fraction of the announced length received, bytes received, bytes expected).
// The fraction is always within 0..1: 0 while no length was announced (bytes
// expected is then -1), and 1 once such a fetch has succeeded.
using FetchProgress = std::function<void(float fraction, std::int64_t received, std::int64_t expected)>;

class FetchQueue;
class FetchQueueCore;

// One request on a FetchQueue. Set the callbacks before submitting it; both
// run on the main run loop and are dropped once the operation has finished,
// releasing what they captured.
class FetchOperation : public std::enable_shared_from_this<FetchOperation> {
 public:
  explicit FetchOperation(FetchRequest request) : request_(std::move(request)) {}

  const FetchRequest& request() const { return request_; }

  FetchCompletion fetchCompletion;
  FetchProgress fetchProgress;

  // Takes the operation out of its queue; its completion then runs with
  // FetchError::kCancelled. Nothing happens once it has finished.
  void cancel();
  bool isCancelled() const { return state_ == State::Cancelled; }
  bool isFinished() const { return state_ == State::Finished || state_ == State::Cancelled; }

 private:
  friend class FetchQueue;
  friend class FetchQueueCore;
  enum class State { Created, Waiting, Running, Finished, Cancelled };

  FetchRequest request_;
  std::atomic<State> state_ = State::Created;
  std::weak_ptr<FetchQueueCore> queue_;
};

// The application's queue of HTTP fetches. At most two run at a time, the
// waiting ones start in the order they were submitted. Transfers run on a
// thread of the queue's own; every callback comes back through
// RunLoop::main().post, and an operation has left the queue (pendingCount no
// longer counts it) before its completion runs. Thread-safe, though the
// application calls it from the main thread.
class FetchQueue {
 public:
  static constexpr int kMaxConcurrentFetches = 2;

  // The one queue of the process, made on first use.
  static FetchQueue& sharedQueue();
  static FetchQueue& shared() { return sharedQueue(); }

  FetchQueue();
  // Drops every operation without running its completion.
  ~FetchQueue();
  FetchQueue(const FetchQueue&) = delete;
  FetchQueue& operator=(const FetchQueue&) = delete;

  // Cancels every queued operation whose request equals this one's, then
  // appends it. An operation is submitted once; later submits are ignored.
  void submitFetch(const std::shared_ptr<FetchOperation>& operation);
  // Makes an operation with these callbacks and submits it.
  std::shared_ptr<FetchOperation> enqueue(FetchRequest request, FetchCompletion completion, FetchProgress progress = {});

  // Operations waiting and running.
  int pendingCount() const;
  // Empties the queue, then cancels each operation that was in it: their
  // completions see pendingCount() at 0. Also the way for tests to start clean.
  void abortAll();

 private:
  std::shared_ptr<FetchQueueCore> core_;
};
