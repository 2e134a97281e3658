#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"

namespace foundation {

class RunLoop;

// A timer scheduled on a run loop. Invalidate it to stop it; it holds its
// callback until then (capture weak references in it).
class Timer {
 public:
  using Callback = std::function<void(Timer&)>;

  void invalidate();
  bool isValid() const { return valid_; }
  double fireDate() const { return fireDate_; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }

 private:
  friend class RunLoop;
  Timer(double fireDate, double interval, bool repeats, Callback callback, std::uint64_t order)
      : fireDate_(fireDate), start_(fireDate), interval_(interval), repeats_(repeats), callback_(std::move(callback)), order_(order) {}

  double fireDate_;
  double start_;  // a repeating timer fires at start_ + n * interval_, free of summed rounding
  std::uint64_t fired_ = 0;
  double interval_;
  bool repeats_;
  bool valid_ = true;
  Callback callback_;
  std::uint64_t order_;
};

// The main thread's loop: timers, tasks posted from any thread, and a hook
// for the host's own events.
class RunLoop {
 public:
  static RunLoop& main();

  // Installs the clock; the default is a SystemClock. Drops pending timers
  // and posted tasks (a fresh start for each test).
  void reset(std::shared_ptr<Clock> clock);
  Clock& clock() { return *clock_; }
  double now() const { return clock_->now(); }

  std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback callback);
  std::shared_ptr<Timer> runAfter(double delay, std::function<void()> task);

  // Thread-safe. The task runs on the loop's thread, in posting order.
  void post(std::function<void()> task);
  // Thread-safe. Work that can wait: the task runs on the loop's thread, in
  // posting order, one at a time and only when nothing else is due (no
  // posted task, no timer whose time has come), so that it never delays a
  // frame or an event. runOnce() runs one when it finds nothing else to do;
  // runPending() runs none.
  void postIdle(std::function<void()> task);
  bool hasIdleTasks() const;
  // Runs idle tasks, one at a time, while nothing else is due and some are
  // left, including those they post. Returns whether any ran.
  bool runIdleTasks();

  // Runs posted tasks and due timers without waiting. Returns whether anything ran.
  bool runPending();
  // Waits up to maxWait seconds (system clock) for work, then runs what is due.
  // Returns whether anything ran, so that a host redraws only after a change.
  bool runOnce(double maxWait);
  // Runs until stop(); the host's wait hook, when set, waits for its events instead.
  void run();
  void stop();

  // Seconds until the next timer fires, if any is scheduled.
  std::optional<double> nextFireDate() const;
  bool hasPostedTasks() const;
  // Waits up to maxWait seconds of system time, whatever the clock, until a
  // task is posted; runs nothing. For tests that wait on another thread.
  bool waitForPostedTask(double maxWait);

  // The host waits for its own events with this (up to the given seconds) and
  // wakes it early when a task is posted.
  using WaitHook = std::function<void(double maxWait)>;
  void setWaitHook(WaitHook hook, std::function<void()> wake);

  bool isMainThread() const { return std::this_thread::get_id() == owner_; }
  // Makes the calling thread the loop's thread.
  void adoptCurrentThread() { owner_ = std::this_thread::get_id(); }

 private:
  RunLoop();
  friend class ManualClock;
  bool runPostedTasks();
  bool runOneIdleTask();
  bool hasDueWork() const;
  bool fireDueTimers();
  bool fireNextDueTimer();
  void schedule(const std::shared_ptr<Timer>& timer);
  static bool firesLater(const std::shared_ptr<Timer>& a, const std::shared_ptr<Timer>& b);

  std::shared_ptr<Clock> clock_;
  std::vector<std::shared_ptr<Timer>> timers_;  // kept as a heap by (fireDate, order)
  std::uint64_t nextOrder_ = 0;
  mutable std::mutex postMutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::deque<std::function<void()>> idleTasks_;
  bool stopped_ = false;
  WaitHook waitHook_;
  std::function<void()> wake_;
  std::thread::id owner_;
};

}  // namespace foundation
