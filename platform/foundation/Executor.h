#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

// Runs work off the main thread on a small pool. Results go back to the main
// thread with RunLoop::main().post().
class BackgroundExecutor {
 public:
  static BackgroundExecutor& shared();
  explicit BackgroundExecutor(std::size_t threads);
  // Waits for the work that runs on threads of its own, then stops the pool.
  ~BackgroundExecutor();
  BackgroundExecutor(const BackgroundExecutor&) = delete;
  BackgroundExecutor& operator=(const BackgroundExecutor&) = delete;

  void submit(std::function<void()> work);
  // Work that mostly waits (a network fetch, a connection check) runs on a
  // thread of its own, so a silent server never holds a worker of the pool
  // and the work queued behind it. Counted as outstanding like other work.
  void submitWaiting(std::function<void()> work);
  // Blocks until every submitted piece of work, serial queues' and waiting
  // work included, has finished.
  void waitIdle();
  bool isIdle() const;

 private:
  friend class SerialQueue;
  void workerLoop();
  void beginWork();
  void endWork();

  mutable std::mutex mutex_;
  std::condition_variable available_;
  std::condition_variable idle_;
  std::condition_variable waitingDone_;
  std::deque<std::function<void()>> queue_;
  std::size_t outstanding_ = 0;
  std::size_t waiting_ = 0;  // threads of submitWaiting still running
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Work that must run one piece at a time, in submission order. It runs on the
// executor's pool, or, for a queue made with kOwnThread, on a thread of the
// queue's own that nothing else queued on the pool can hold up. Either way
// the executor's waitIdle() waits for it.
class SerialQueue {
 public:
  struct OwnThread {};
  static constexpr OwnThread kOwnThread{};

  explicit SerialQueue(BackgroundExecutor& executor = BackgroundExecutor::shared());
  explicit SerialQueue(OwnThread, BackgroundExecutor& executor = BackgroundExecutor::shared());
  // A queue with a thread of its own runs what is still queued, then ends it.
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void submit(std::function<void()> work);

 private:
  struct State;
  BackgroundExecutor& executor_;
  std::shared_ptr<State> state_;
};

}  // namespace foundation
