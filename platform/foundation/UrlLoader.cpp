/*
 * Hands each load to a UrlTransfers object whose own thread runs it, then brings the result back
 * to the main run loop. load registers the UrlLoad in pending_ and passes a finished handler that
 * posts to RunLoop::main(). finish and UrlLoad::cancel both claim the load through done_.exchange,
 * so whichever comes first wins and the completion runs at most once. Weak pointers let a posted
 * result or a late cancel find the loader gone and do nothing.
 */
#include "platform/foundation/UrlLoader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UrlTransfers.h"

namespace foundation {

void UrlLoad::cancel() {
  // Only the first claimant proceeds. A second cancel, or a cancel after finish has claimed the
  // load, does nothing.
  if (done_.exchange(true)) return;
  if (auto loader = loader_.lock()) loader->cancel(*this);
}

UrlLoader& UrlLoader::shared() {
  // The loader is kept in a shared_ptr that is never freed, so weak_from_this works and the loader
  // outlives every user.
  static auto* loader = new std::shared_ptr<UrlLoader>(make());
  return **loader;
}

// Uses new rather than make_shared because the constructor is private.
std::shared_ptr<UrlLoader> UrlLoader::make() { return std::shared_ptr<UrlLoader>(new UrlLoader()); }

UrlLoader::UrlLoader() : transfers_(std::make_unique<UrlTransfers>()) {}

UrlLoader::~UrlLoader() = default;

std::shared_ptr<UrlLoad> UrlLoader::load(UrlRequest request, Completion completion) {
  auto load = std::make_shared<UrlLoad>();
  load->loader_ = weak_from_this();
  {
    std::lock_guard lock(mutex_);
    pending_.insert(load.get());
  }
  std::weak_ptr<UrlLoader> weakLoader = weak_from_this();
  UrlTransferHandlers handlers;
  // The transfer holds the load (so its key stays unique while it runs) and
  // the completion until it ends; a cancelled load drops both with it.
  handlers.finished = [weakLoader, load, completion = std::move(completion)](UrlResult result) {
    RunLoop::main().post([weakLoader, load, completion, result = std::move(result)] {
      if (auto loader = weakLoader.lock()) loader->finish(load, completion, result);
    });
  };
  // load.get() becomes the transfer's key, which cancel later sends to stop this transfer.
  transfers_->start(load.get(), std::move(request), std::move(handlers));
  return load;
}

void UrlLoader::finish(const std::shared_ptr<UrlLoad>& load, const Completion& completion, const UrlResult& result) {
  if (load->done_.exchange(true)) return;  // cancelled while its result was on the way
  {
    std::lock_guard lock(mutex_);
    pending_.erase(load.get());
  }
  if (completion) completion(result);
}

void UrlLoader::cancel(UrlLoad& load) {
  {
    std::lock_guard lock(mutex_);
    pending_.erase(&load);
  }
  // The worker thread drops the transfer together with its handlers. A result that was already
  // posted is stopped by done_ in finish.
  transfers_->cancel(&load);
}

int UrlLoader::pendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(pending_.size());
}

}  // namespace foundation
