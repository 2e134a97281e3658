#include "components/FetchQueue.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UrlTransfers.h"

namespace {

float fractionOf(std::int64_t received, std::int64_t expected) {
  if (expected < 0) return 0.0f;
  if (expected == 0) return 1.0f;
  const double fraction = static_cast<double>(received) / static_cast<double>(expected);
  return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

}  // namespace

// The queue's bookkeeping. Operations enter it on submit and leave it when
// they are cancelled or when their result reaches the main run loop; the
// first kMaxConcurrentFetches of them in arrival order are the running ones.
class FetchQueueCore : public std::enable_shared_from_this<FetchQueueCore> {
 public:
  void submit(const std::shared_ptr<FetchOperation>& operation) {
    std::vector<std::shared_ptr<FetchOperation>> replaced;
    {
      std::lock_guard lock(mutex_);
      auto expected = FetchOperation::State::Created;
      if (!operation->state_.compare_exchange_strong(expected, FetchOperation::State::Waiting)) return;
      operation->queue_ = weak_from_this();
      for (auto it = queue_.begin(); it != queue_.end();) {
        if ((*it)->request() == operation->request()) {
          replaced.push_back(*it);
          it = queue_.erase(it);
        } else {
          ++it;
        }
      }
      for (auto& old : replaced) markCancelledLocked(old);
      queue_.push_back(operation);
      startWaitingLocked();
    }
    for (auto& old : replaced) postCancelled(old);
  }

  void cancel(const std::shared_ptr<FetchOperation>& operation) {
    {
      std::lock_guard lock(mutex_);
      auto found = std::find(queue_.begin(), queue_.end(), operation);
      if (found == queue_.end()) return;
      queue_.erase(found);
      markCancelledLocked(operation);
      startWaitingLocked();
    }
    postCancelled(operation);
  }

  void abortAll() {
    std::deque<std::shared_ptr<FetchOperation>> aborted;
    {
      std::lock_guard lock(mutex_);
      aborted.swap(queue_);
      for (auto& operation : aborted) markCancelledLocked(operation);
    }
    for (auto& operation : aborted) postCancelled(operation);
  }

  int pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
  }

  // Drops everything without completions; the worker stops with it.
  void shutDown() {
    std::unique_ptr<foundation::UrlTransfers> worker;
    {
      std::lock_guard lock(mutex_);
      for (auto& operation : queue_) operation->state_ = FetchOperation::State::Cancelled;
      queue_.clear();
      worker = std::move(worker_);
    }
    worker.reset();
  }

 private:
  using State = FetchOperation::State;

  void markCancelledLocked(const std::shared_ptr<FetchOperation>& operation) {
    const bool wasRunning = operation->state_ == State::Running;
    operation->state_ = State::Cancelled;
    if (wasRunning && worker_) worker_->cancel(operation.get());
  }

  void startWaitingLocked() {
    int running = 0;
    for (auto& operation : queue_) {
      if (running >= FetchQueue::kMaxConcurrentFetches) break;
      if (operation->state_ == State::Waiting) {
        operation->state_ = State::Running;
        startLocked(operation);
      }
      ++running;
    }
  }

  static constexpr std::chrono::milliseconds kProgressInterval{16};
  struct ProgressPacing {
    std::chrono::steady_clock::time_point lastPost;
    bool heldBack = false;
    std::shared_ptr<foundation::ProgressGauge> gauge;
  };

  // The transfer holds the operation until it ends, so its key stays unique.
  void startLocked(const std::shared_ptr<FetchOperation>& operation) {
    if (!worker_) worker_ = std::make_unique<foundation::UrlTransfers>();
    std::weak_ptr<FetchQueueCore> weak = weak_from_this();
    foundation::UrlTransferHandlers handlers;
    // Both handlers run on the transfer thread, the only one to touch the pacing.
    auto pacing = std::make_shared<ProgressPacing>();
    handlers.finished = [weak, operation, pacing](foundation::UrlResult result) {
      // The last counts held back arrive before the completion.
      if (pacing->heldBack) {
        foundation::RunLoop::main().post([operation, gauge = pacing->gauge] { deliverProgress(*operation, *gauge); });
      }
      foundation::RunLoop::main().post([weak, operation, result = std::move(result)]() mutable {
        if (auto core = weak.lock()) core->finish(operation, std::move(result));
      });
    };
    handlers.progressed = [operation, pacing](const std::shared_ptr<foundation::ProgressGauge>& gauge) {
      // At most one report a frame: a screen shows no more, and a fast
      // transfer would otherwise post thousands.
      const auto now = std::chrono::steady_clock::now();
      if (now - pacing->lastPost < kProgressInterval) {
        gauge->take();  // let later counts ask again
        pacing->heldBack = true;
        pacing->gauge = gauge;
        return;
      }
      pacing->lastPost = now;
      pacing->heldBack = false;
      foundation::RunLoop::main().post([operation, gauge] { deliverProgress(*operation, *gauge); });
    };
    handlers.receiveBody = operation->bodyReceiver;
    worker_->start(operation.get(), operation->request(), std::move(handlers));
  }

  // On the main run loop: the result of a transfer that was not cancelled meanwhile.
  void finish(const std::shared_ptr<FetchOperation>& operation, foundation::UrlResult result) {
    {
      std::lock_guard lock(mutex_);
      if (operation->state_ != State::Running) return;
      auto found = std::find(queue_.begin(), queue_.end(), operation);
      if (found != queue_.end()) queue_.erase(found);
      operation->state_ = State::Finished;
      startWaitingLocked();
    }
    complete(*operation, result);
  }

  static void deliverProgress(FetchOperation& operation, foundation::ProgressGauge& gauge) {
    const auto [received, expected] = gauge.take();
    if (operation.state_ != State::Running || !operation.fetchProgress) return;
    // A copy: the callback may cancel the operation, which drops the original.
    auto progress = operation.fetchProgress;
    progress(fractionOf(received, expected), received, expected);
  }

  static void postCancelled(const std::shared_ptr<FetchOperation>& operation) {
    foundation::RunLoop::main().post([operation] {
      complete(*operation, foundation::UrlResult{std::nullopt, {}, FetchError{FetchError::kCancelled, "cancelled"}});
    });
  }

  // Runs the completion once and lets go of both callbacks and what they hold.
  static void complete(FetchOperation& operation, const foundation::UrlResult& result) {
    auto completion = std::move(operation.fetchCompletion);
    operation.fetchCompletion = nullptr;
    operation.fetchProgress = nullptr;
    operation.bodyReceiver = nullptr;
    if (completion) completion(result.response, result.data, result.error);
  }

  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<FetchOperation>> queue_;
  std::unique_ptr<foundation::UrlTransfers> worker_;
};

void FetchOperation::cancel() {
  if (auto queue = queue_.lock()) queue->cancel(shared_from_this());
}

FetchQueue& FetchQueue::sharedQueue() {
  // Never destroyed: its thread may still be running while the process exits.
  static FetchQueue* queue = new FetchQueue();
  return *queue;
}

FetchQueue::FetchQueue() : core_(std::make_shared<FetchQueueCore>()) {}

FetchQueue::~FetchQueue() { core_->shutDown(); }

void FetchQueue::submitFetch(const std::shared_ptr<FetchOperation>& operation) {
  if (operation) core_->submit(operation);
}

std::shared_ptr<FetchOperation> FetchQueue::enqueue(FetchRequest request, FetchCompletion completion, FetchProgress progress) {
  auto operation = std::make_shared<FetchOperation>(std::move(request));
  operation->fetchCompletion = std::move(completion);
  operation->fetchProgress = std::move(progress);
  submitFetch(operation);
  return operation;
}

int FetchQueue::pendingCount() const { return core_->pendingCount(); }

void FetchQueue::abortAll() { core_->abortAll(); }
