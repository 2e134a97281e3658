#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/foundation/UrlRequest.h"

namespace foundation {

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

// What a transfer tells its starter. Every handler runs on the transfer thread.
struct UrlTransferHandlers {
  // Once, when the transfer ends; never for a cancelled one.
  std::function<void(UrlResult)> finished;
  // When the byte counts change and no report is pending (see ProgressGauge).
  std::function<void(const std::shared_ptr<ProgressGauge>&)> progressed;
  // Where the body goes, piece by piece, instead of UrlResult::data; false
  // abandons the transfer with UrlError::kCannotWriteToFile.
  std::function<bool(const std::uint8_t* bytes, std::size_t length)> receiveBody;
};

// Runs HTTP transfers with libcurl's multi interface on one thread of its
// own, woken by curl_multi_wakeup, any number at a time. A transfer is known
// by a key of the starter's, unique while it runs.
class UrlTransfers {
 public:
  using Key = const void*;

  UrlTransfers();
  // Stops the thread and drops unfinished transfers without reporting them.
  ~UrlTransfers();
  UrlTransfers(const UrlTransfers&) = delete;
  UrlTransfers& operator=(const UrlTransfers&) = delete;

  void start(Key key, UrlRequest request, UrlTransferHandlers handlers);
  // Stops the transfer of that key, if it still runs; it is not reported.
  void cancel(Key key);

 private:
  struct Command {
    bool start = true;
    Key key = nullptr;
    UrlRequest request;
    UrlTransferHandlers handlers;
  };
  struct Transfer;

  void send(Command command);
  void run();
  void begin(Command& command);
  void stop(Key key);
  void collectFinished();

  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::mutex mutex_;
  std::deque<Command> commands_;
  bool stopping_ = false;
  std::deque<std::unique_ptr<Transfer>> transfers_;  // touched by the worker thread only
  std::thread thread_;
};

}  // namespace foundation
