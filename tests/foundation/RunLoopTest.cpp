/*
 * Drives the main RunLoop under a TestWorld whose manual clock reads 1000 at the start and fires
 * due timers as it advances. The tests cover timer order, repeats and invalidation, tasks posted
 * from other threads, runOnce's report, and idle tasks that wait behind all other due work.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

using foundation::RunLoop;
using foundation::Timer;

TEST(RunLoop, TimersFireInTimeOrderEachAtItsOwnDate) {
  testsupport::TestWorld world;
  auto& loop = RunLoop::main();
  std::vector<std::pair<std::string, double>> fired;
  // record returns a Timer callback that notes a name and the loop's time when it fires; name is
  // captured by copy, so each callback keeps its own.
  auto record = [&](std::string name) { return [&, name](Timer&) { fired.emplace_back(name, loop.now()); }; };
  loop.scheduleTimer(3, false, record("c"));
  loop.scheduleTimer(1, false, record("a"));
  loop.scheduleTimer(2, false, record("b"));
  loop.scheduleTimer(1, false, record("a2"));  // same date: scheduling order decides

  // The clock then reads 1002.5, so the timers due at 1001 and 1002 run and the one due at 1003
  // waits. Each records its own due time, not 1002.5.
  world.clock().advance(2.5);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], std::make_pair(std::string("a"), 1001.0));
  EXPECT_EQ(fired[1], std::make_pair(std::string("a2"), 1001.0));
  EXPECT_EQ(fired[2], std::make_pair(std::string("b"), 1002.0));
  world.clock().advance(1);
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired[3].first, "c");
  EXPECT_DOUBLE_EQ(loop.now(), 1003.5);
}

TEST(RunLoop, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
  testsupport::TestWorld world;
  int count = 0;
  auto timer = RunLoop::main().scheduleTimer(0.1, true, [&](Timer&) { ++count; });
  world.clock().advance(1.0);
  EXPECT_EQ(count, 10);
  EXPECT_TRUE(timer->isValid());
  timer->invalidate();
  EXPECT_FALSE(timer->isValid());
  world.clock().advance(1.0);
  EXPECT_EQ(count, 10);
}

TEST(RunLoop, TimerInvalidatedByAnEarlierTimerNeverFires) {
  testsupport::TestWorld world;
  bool lateFired = false;
  auto late = RunLoop::main().scheduleTimer(2, false, [&](Timer&) { lateFired = true; });
  // This timer falls due first, so invalidating late from inside it keeps late from ever firing,
  // though both are due within the 5-second advance.
  RunLoop::main().scheduleTimer(1, false, [&](Timer&) { late->invalidate(); });
  world.clock().advance(5);
  EXPECT_FALSE(lateFired);
}

TEST(RunLoop, OneShotTimerIsInvalidAfterFiringAndCanStopItselfRepeating) {
  testsupport::TestWorld world;
  auto once = RunLoop::main().runAfter(1, [] {});
  int repeats = 0;
  RunLoop::main().scheduleTimer(1, true, [&](Timer& t) {
    if (++repeats == 3) t.invalidate();
  });
  world.clock().advance(10);
  EXPECT_FALSE(once->isValid());
  EXPECT_EQ(repeats, 3);
}

TEST(RunLoop, TaskPostedFromAnotherThreadRunsOnTheLoop) {
  testsupport::TestWorld world;
  auto& loop = RunLoop::main();
  std::thread::id ranOn;
  std::thread worker([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  // post only queues the task: it runs on the thread that turns the loop, here the test thread at
  // runPending.
  EXPECT_EQ(ranOn, std::thread::id());  // not yet: only the loop runs it
  loop.runPending();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(RunLoop, RunReturnsAfterStopPostedFromAnotherThread) {
  // run() waits in real time, so this test uses the system clock. The three tasks posted before
  // the stop run first, in order, and then run() returns.
  foundation::RunLoop::main().reset(nullptr);  // the system clock
  auto& loop = RunLoop::main();
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) loop.post([&, i] { order.push_back(i); });
    loop.post([&] { loop.stop(); });
  });
  loop.run();
  worker.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// The window host redraws only after a turn of the loop that ran something.
TEST(RunLoop, RunOnceTellsWhetherAnythingRan) {
  testsupport::TestWorld world;
  auto& loop = RunLoop::main();
  EXPECT_FALSE(loop.runOnce(0));
  bool posted = false;
  loop.post([&] { posted = true; });
  EXPECT_TRUE(loop.runOnce(0));
  EXPECT_TRUE(posted);
  bool fired = false;
  loop.runAfter(1, [&] { fired = true; });
  // A timer that is not yet due counts as nothing run; a 0-second timer is due at once and counts
  // as run.
  EXPECT_FALSE(loop.runOnce(0));
  world.clock().advance(1);
  EXPECT_TRUE(fired);
  loop.runAfter(0, [] {});
  EXPECT_TRUE(loop.runOnce(0));
}

// Idle work waits for everything that is due: a turn of the loop runs posted
// tasks and due timers first, and one idle task only in a turn that found
// nothing else to do; runPending() leaves idle work alone.
TEST(RunLoop, AnIdleTaskRunsOnlyInATurnWithNothingElseDue) {
  testsupport::TestWorld world;
  auto& loop = RunLoop::main();
  std::vector<std::string> order;
  loop.postIdle([&] { order.push_back("idle 1"); });
  loop.postIdle([&] { order.push_back("idle 2"); });
  loop.post([&] { order.push_back("posted"); });
  loop.runAfter(0, [&] { order.push_back("timer"); });
  // runPending runs the posted task and the due timer but leaves both idle tasks queued. After
  // that, each turn of runOnce with nothing else due runs one idle task, and the "posted again"
  // task takes its turn ahead of idle 2.
  EXPECT_TRUE(loop.runPending());
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "timer"}));
  EXPECT_TRUE(loop.hasIdleTasks());

  EXPECT_TRUE(loop.runOnce(0));
  EXPECT_EQ(order.back(), "idle 1");
  loop.post([&] { order.push_back("posted again"); });
  EXPECT_TRUE(loop.runOnce(0));
  EXPECT_EQ(order.back(), "posted again");
  EXPECT_TRUE(loop.runOnce(0));
  EXPECT_EQ(order.back(), "idle 2");
  EXPECT_FALSE(loop.hasIdleTasks());
  EXPECT_FALSE(loop.runOnce(0));
}

// Running idle work runs it in posting order, with what it posts itself, and
// stops as soon as something else falls due; a fresh start drops it.
TEST(RunLoop, RunningIdleTasksStopsWhenOtherWorkFallsDue) {
  testsupport::TestWorld world;
  auto& loop = RunLoop::main();
  std::vector<int> ran;
  loop.postIdle([&] {
    ran.push_back(1);
    loop.postIdle([&] { ran.push_back(3); });
  });
  loop.postIdle([&] { ran.push_back(2); });
  // Task 3, posted by task 1 during this call, runs after task 2. Task 4 posts a plain task, so
  // that call stops before task 5 until runPending clears it.
  EXPECT_TRUE(loop.runIdleTasks());
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(loop.runIdleTasks());

  loop.postIdle([&] {
    ran.push_back(4);
    loop.post([] {});
  });
  loop.postIdle([&] { ran.push_back(5); });
  EXPECT_TRUE(loop.runIdleTasks());
  EXPECT_EQ(ran.back(), 4);
  loop.runPending();
  EXPECT_TRUE(loop.runIdleTasks());
  EXPECT_EQ(ran.back(), 5);

  loop.postIdle([&] { ran.push_back(6); });
  // Resetting onto a fresh ManualClock drops the queued idle task 6.
  loop.reset(std::make_shared<foundation::ManualClock>());
  EXPECT_FALSE(loop.hasIdleTasks());
  EXPECT_FALSE(loop.runIdleTasks());
}
