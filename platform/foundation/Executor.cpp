#include "platform/foundation/Executor.h"

#include "platform/foundation/Log.h"

namespace foundation {

BackgroundExecutor& BackgroundExecutor::shared() {
  // Never destroyed: work may still be running while static destructors run.
  static auto* executor = new BackgroundExecutor(4);
  return *executor;
}

BackgroundExecutor::BackgroundExecutor(std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { workerLoop(); });
}

BackgroundExecutor::~BackgroundExecutor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  available_.notify_all();
  for (auto& t : threads_) t.join();
}

void BackgroundExecutor::beginWork() {
  std::lock_guard lock(mutex_);
  ++outstanding_;
}

void BackgroundExecutor::endWork() {
  std::lock_guard lock(mutex_);
  if (--outstanding_ == 0) idle_.notify_all();
}

void BackgroundExecutor::submit(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    ++outstanding_;
    queue_.push_back(std::move(work));
  }
  available_.notify_one();
}

void BackgroundExecutor::workerLoop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      available_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      work();
    } catch (const std::exception& e) {
      logError(std::string("background work failed: ") + e.what());
    }
    endWork();
  }
}

void BackgroundExecutor::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return outstanding_ == 0; });
}

bool BackgroundExecutor::isIdle() const {
  std::lock_guard lock(mutex_);
  return outstanding_ == 0;
}

struct SerialQueue::State {
  std::mutex mutex;
  std::deque<std::function<void()>> pending;
  bool draining = false;
};

SerialQueue::SerialQueue(BackgroundExecutor& executor) : executor_(executor), state_(std::make_shared<State>()) {}

void SerialQueue::submit(std::function<void()> work) {
  // Counted as outstanding from submission, so waitIdle() also waits for work
  // still queued behind a running piece.
  executor_.beginWork();
  bool startDrain = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->pending.push_back(std::move(work));
    if (!state_->draining) startDrain = state_->draining = true;
  }
  if (!startDrain) return;
  executor_.submit([state = state_, &executor = executor_] {
    for (;;) {
      std::function<void()> next;
      {
        std::lock_guard lock(state->mutex);
        if (state->pending.empty()) {
          state->draining = false;
          return;
        }
        next = std::move(state->pending.front());
        state->pending.pop_front();
      }
      try {
        next();
      } catch (const std::exception& e) {
        logError(std::string("serial work failed: ") + e.what());
      }
      executor.endWork();
    }
  });
}

}  // namespace foundation
