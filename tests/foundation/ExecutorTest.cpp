/*
 * Exercises BackgroundExecutor as a fixed-size worker pool: plain submits, SerialQueue ordering on
 * top of it, results handed back to the main RunLoop by posting, and work that must still run
 * while every worker is held. waitIdle is the join point each test uses before it reads shared
 * state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "platform/foundation/Executor.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

using foundation::BackgroundExecutor;

TEST(Executor, WaitIdleWaitsForEverySubmittedPiece) {
  BackgroundExecutor executor(3);
  std::atomic<int> done{0};
  // The lambdas capture done by reference, so waitIdle must return before this frame ends;
  // reaching 50 shows that no piece was lost.
  for (int i = 0; i < 50; ++i) executor.submit([&] { ++done; });
  executor.waitIdle();
  EXPECT_EQ(done, 50);
  EXPECT_TRUE(executor.isIdle());
}

TEST(Executor, SerialQueueRunsOneAtATimeInOrder) {
  BackgroundExecutor executor(4);
  foundation::SerialQueue queue(executor);
  std::mutex m;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> maxRunning{0};
  for (int i = 0; i < 100; ++i) {
    // maxRunning stays 1 only if the queue hands the executor one task at a time, even with four
    // workers free; order proves first-in, first-out.
    queue.submit([&, i] {
      int now = ++running;
      maxRunning = std::max(maxRunning.load(), now);
      {
        std::lock_guard lock(m);
        order.push_back(i);
      }
      --running;
    });
  }
  executor.waitIdle();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(maxRunning, 1);
}

TEST(Executor, ResultsReturnToTheMainLoopByPosting) {
  testsupport::TestWorld world;
  int result = 0;
  BackgroundExecutor::shared().submit([&] {
    const int computed = 6 * 7;
    foundation::RunLoop::main().post([&, computed] { result = computed; });
  });
  world.settle();
  EXPECT_EQ(result, 42);
}

TEST(Executor, WaitingWorkAndOwnThreadQueuesRunWhileEveryWorkerIsBusy) {
  BackgroundExecutor executor(1);
  std::promise<void> releaseWorker, releaseWaiting;
  std::shared_future<void> workerReleased = releaseWorker.get_future().share();
  std::shared_future<void> waitingReleased = releaseWaiting.get_future().share();
  // With a pool of one, this task holds the only worker until releaseWorker is set. The two later
  // tasks can finish within the bound only if submitWaiting and kOwnThread work do not wait for a
  // pool worker. isIdle stays false meanwhile.
  executor.submit([workerReleased] { workerReleased.wait(); });  // the pool's one worker, held

  std::promise<void> waitingRan, serialRan;
  executor.submitWaiting([&, waitingReleased] {
    waitingRan.set_value();
    waitingReleased.wait();  // a fetch that stalls
  });
  foundation::SerialQueue ownThread(foundation::SerialQueue::kOwnThread, executor);
  ownThread.submit([&] { serialRan.set_value(); });

  const auto bound = std::chrono::seconds(10);
  EXPECT_EQ(waitingRan.get_future().wait_for(bound), std::future_status::ready);
  EXPECT_EQ(serialRan.get_future().wait_for(bound), std::future_status::ready);
  EXPECT_FALSE(executor.isIdle());
  releaseWorker.set_value();
  releaseWaiting.set_value();
  executor.waitIdle();
}

TEST(Executor, AnOwnThreadQueueRunsWhatIsQueuedBeforeItEnds) {
  BackgroundExecutor executor(1);
  std::vector<int> order;
  {
    // Leaving the scope destroys the queue, and all 20 tasks are expected to have run by then, in
    // order.
    foundation::SerialQueue queue(foundation::SerialQueue::kOwnThread, executor);
    for (int i = 0; i < 20; ++i) queue.submit([&order, i] { order.push_back(i); });
  }
  EXPECT_EQ(order.size(), 20u);
  for (int i = 0; i < static_cast<int>(order.size()); ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(executor.isIdle());
}
