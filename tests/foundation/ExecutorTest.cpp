#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/foundation/Executor.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

using foundation::BackgroundExecutor;

TEST(Executor, WaitIdleWaitsForEverySubmittedPiece) {
  BackgroundExecutor executor(3);
  std::atomic<int> done{0};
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
