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
  ~BackgroundExecutor();
  BackgroundExecutor(const BackgroundExecutor&) = delete;
  BackgroundExecutor& operator=(const BackgroundExecutor&) = delete;

  void submit(std::function<void()> work);
  // Blocks until every submitted piece of work, serial queues' included, has finished.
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
  std::deque<std::function<void()>> queue_;
  std::size_t outstanding_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Work that must run one piece at a time, in submission order, on the executor.
class SerialQueue {
 public:
  explicit SerialQueue(BackgroundExecutor& executor = BackgroundExecutor::shared());
  void submit(std::function<void()> work);

 private:
  struct State;
  BackgroundExecutor& executor_;
  std::shared_ptr<State> state_;
};

}  // namespace foundation
