#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "components/FetchQueue.h"

// What one transfer ended with.
struct FetchResult {
  std::optional<FetchResponse> response;
  foundation::Data data;
  std::optional<FetchError> error;
};

// The latest byte counts of one transfer. The transfer thread updates it; the
// main thread takes the values when its report runs, so a burst of received
// chunks costs one report, never a backlog, and the last values always arrive.
class ProgressGauge {
 public:
  // Records the counts; true when the caller must post a report.
  bool update(std::int64_t received, std::int64_t expected);
  // Clears the pending mark first, so an update racing with it posts again.
  std::pair<std::int64_t, std::int64_t> take();

 private:
  std::mutex mutex_;
  std::int64_t received_ = 0;
  std::int64_t expected_ = -1;
  bool reportPending_ = false;
};

// Runs transfers with libcurl's multi interface on one thread of its own,
// woken by curl_multi_wakeup. The handlers are called on that thread.
class CurlWorker {
 public:
  using FinishHandler = std::function<void(const std::shared_ptr<FetchOperation>&, FetchResult)>;
  using ProgressHandler = std::function<void(const std::shared_ptr<FetchOperation>&, const std::shared_ptr<ProgressGauge>&)>;

  CurlWorker(FinishHandler onFinish, ProgressHandler onProgress);
  // Stops the thread and drops unfinished transfers without reporting them.
  ~CurlWorker();
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  void start(std::shared_ptr<FetchOperation> operation);
  // Stops the transfer of the operation, if it still runs; it is not reported.
  void cancel(std::shared_ptr<FetchOperation> operation);

 private:
  struct Command {
    bool start = true;
    std::shared_ptr<FetchOperation> operation;
  };
  struct Transfer;

  void send(Command command);
  void run();
  void begin(const std::shared_ptr<FetchOperation>& operation);
  void stop(const FetchOperation* operation);
  void collectFinished();
  void finish(Transfer& transfer, int curlCode);

  FinishHandler onFinish_;
  ProgressHandler onProgress_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::mutex mutex_;
  std::deque<Command> commands_;
  bool stopping_ = false;
  std::deque<std::unique_ptr<Transfer>> transfers_;  // touched by the worker thread only
  std::thread thread_;
};
