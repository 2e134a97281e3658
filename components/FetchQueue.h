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

#include "platform/foundation/UrlRequest.h"
#include "platform/foundation/Value.h"

// The queue speaks the platform's request, response and error types.
using FetchRequest = foundation::UrlRequest;
using FetchResponse = foundation::UrlResponse;
using FetchError = foundation::UrlError;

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
  // Where the body goes, piece by piece as it arrives, on the queue's transfer
  // thread, instead of the completion's data; false abandons the fetch with
  // FetchError::kCannotWriteToFile. Set before submitting.
  std::function<bool(const std::uint8_t* bytes, std::size_t length)> bodyReceiver;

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
