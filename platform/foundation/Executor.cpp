/*
 * Runs background work three ways: a fixed pool of workers taking from one queue, a detached
 * thread for each piece of waiting work, and serial queues that feed one piece at a time through
 * the pool or through a thread of their own. One outstanding counter is raised at submission and
 * lowered once the work has run, so waitIdle() covers all three. Exceptions derived from
 * std::exception are logged and swallowed, so they end neither a worker nor a drain.
 */
#include "platform/foundation/Executor.h"

#include "platform/foundation/Log.h"

namespace foundation {
namespace {

void runLogged(const std::function<void()>& work, const char* what) {
  try {
    work();
  } catch (const std::exception& e) {
    // The label tells a pool or waiting failure apart from a serial one.
    logError(std::string(what) + " failed: " + e.what());
  }
}

}  // namespace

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
    std::unique_lock lock(mutex_);
    // Detached waiting threads lock mutex_ after their work, so they must all finish before the
    // executor is torn down.
    waitingDone_.wait(lock, [&] { return waiting_ == 0; });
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

void BackgroundExecutor::submitWaiting(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    ++outstanding_;
    ++waiting_;
  }
  // The thread is detached, so submitWaiting returns at once. The destructor's wait on waiting_
  // stands in for a join.
  std::thread([this, work = std::move(work)] {
    runLogged(work, "background work");
    std::lock_guard lock(mutex_);
    // Both counters drop under one lock, after the work ran.
    if (--outstanding_ == 0) idle_.notify_all();
    if (--waiting_ == 0) waitingDone_.notify_all();
  }).detach();
}

void BackgroundExecutor::workerLoop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      available_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // A worker returns only when stopping and the queue is empty, so work queued before
      // destruction still runs.
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    runLogged(work, "background work");
    // The count drops after the work ran, not when it was taken, so waitIdle() never returns in
    // the middle of a task.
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

// Held by shared_ptr, so a drain task already on the pool keeps the state alive even after its
// queue is gone.
struct SerialQueue::State {
  std::mutex mutex;
  std::deque<std::function<void()>> pending;
  bool draining = false;
  // A queue with a thread of its own: the thread, woken by `wake`.
  bool ownThread = false;
  bool stopping = false;
  std::condition_variable wake;
  std::thread thread;

  // Runs pending work until none is left; false when there was none.
  bool drainOnce(BackgroundExecutor& executor) {
    std::function<void()> next;
    {
      std::lock_guard lock(mutex);
      if (pending.empty()) {
        // draining is cleared in the same locked step that finds the queue empty. A submit racing
        // the end of a drain either lands in that drain or starts a new one.
        draining = false;
        return false;
      }
      next = std::move(pending.front());
      pending.pop_front();
    }
    runLogged(next, "serial work");
    // Balances the beginWork() that submit made for this piece.
    executor.endWork();
    return true;
  }

  void runOwnThread(BackgroundExecutor& executor) {
    for (;;) {
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !pending.empty(); });
        // Returns only when stopping and nothing is pending, so the destructor's join waits for
        // queued work.
        if (pending.empty()) return;
        draining = true;
      }
      while (drainOnce(executor)) {
      }
    }
  }
};

SerialQueue::SerialQueue(BackgroundExecutor& executor) : executor_(executor), state_(std::make_shared<State>()) {}

SerialQueue::SerialQueue(OwnThread, BackgroundExecutor& executor) : SerialQueue(executor) { state_->ownThread = true; }

SerialQueue::~SerialQueue() {
  // A pool-backed queue has no thread to end, and its drain holds its own reference to the state.
  if (!state_->ownThread) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  if (state_->thread.joinable()) state_->thread.join();
}

void SerialQueue::submit(std::function<void()> work) {
  // Counted as outstanding from submission, so waitIdle() also waits for work
  // still queued behind a running piece.
  executor_.beginWork();
  bool startDrain = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->pending.push_back(std::move(work));
    if (state_->ownThread) {
      // The thread starts with the first work, so a queue never used costs none.
      if (!state_->thread.joinable())
        state_->thread = std::thread([state = state_.get(), &executor = executor_] { state->runOwnThread(executor); });
    } else if (!state_->draining) {
      // Only the submit that finds no drain running starts one. At most one drain per queue is on
      // the pool, so pieces keep their order.
      startDrain = state_->draining = true;
    }
  }
  if (state_->ownThread) {
    state_->wake.notify_one();
    return;
  }
  if (!startDrain) return;
  // The drain captures the shared state and the executor, not this queue object.
  executor_.submit([state = state_, &executor = executor_] {
    while (state->drainOnce(executor)) {
    }
  });
}

}  // namespace foundation
