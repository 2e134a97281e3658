/*
 * Drives timers, tasks posted from other threads, and idle work for one loop thread. The posted
 * and idle queues and the stop flag are guarded by postMutex_, but the timer heap is not.
 * runPending drains posted tasks, fires due timers, then drains again. runOnce adds one idle task
 * and a bounded wait, and run repeats runOnce until stop. An attached ManualClock replaces
 * waiting: advance steps time from one timer to the next.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>

namespace foundation {

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ManualClock::settle() {
  if (loop_) loop_->runPending();
}

void ManualClock::advance(double seconds) {
  // A negative step counts as zero, so time never runs back.
  const double target = now_ + (seconds > 0 ? seconds : 0);
  if (!loop_) {
    now_ = target;
    return;
  }
  loop_->runPostedTasks();
  for (;;) {
    auto next = loop_->nextFireDate();
    if (!next || *next > target) break;
    // Each due timer fires with the clock set to its own fire date, never earlier than now_. For
    // example, advancing 2.5 from 0 with a 1-second repeating timer fires it at 1 and at 2, then
    // leaves the clock at 2.5.
    now_ = std::max(now_, *next);
    loop_->fireNextDueTimer();
    loop_->runPostedTasks();
  }
  now_ = target;
  loop_->runPending();
}

void Timer::invalidate() {
  valid_ = false;
  callback_ = nullptr;
}

RunLoop& RunLoop::main() {
  static RunLoop* loop = new RunLoop();
  return *loop;
}

RunLoop::RunLoop() : clock_(std::make_shared<SystemClock>()), owner_(std::this_thread::get_id()) {}

void RunLoop::reset(std::shared_ptr<Clock> clock) {
  for (auto& t : timers_) t->invalidate();
  timers_.clear();
  {
    std::lock_guard lock(postMutex_);
    tasks_.clear();
    idleTasks_.clear();
    stopped_ = false;
  }
  // The old manual clock is detached so that its advance no longer drives this loop.
  if (auto* old = dynamic_cast<ManualClock*>(clock_.get())) old->loop_ = nullptr;
  clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
  if (auto* manual = dynamic_cast<ManualClock*>(clock_.get())) manual->loop_ = this;
  owner_ = std::this_thread::get_id();
}

// std heaps keep the largest on top; "largest" here is the timer that fires first.
bool RunLoop::firesLater(const std::shared_ptr<Timer>& a, const std::shared_ptr<Timer>& b) {
  if (a->fireDate_ != b->fireDate_) return a->fireDate_ > b->fireDate_;
  return a->order_ > b->order_;
}

// Timers are compared by fire date, then by the order they were scheduled in,
// so two timers due at the same moment fire in scheduling order.
void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
  timers_.push_back(timer);
  std::push_heap(timers_.begin(), timers_.end(), firesLater);
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback) {
  if (interval < 0) interval = 0;
  // A repeating timer of interval 0 would spin the loop forever.
  if (repeats && interval < 1e-4) interval = 1e-4;
  // The Timer constructor is private and open only to this friend class, so make_shared cannot
  // build it.
  auto timer = std::shared_ptr<Timer>(new Timer(now() + interval, interval, repeats, std::move(callback), nextOrder_++));
  schedule(timer);
  return timer;
}

std::shared_ptr<Timer> RunLoop::runAfter(double delay, std::function<void()> task) {
  return scheduleTimer(delay, false, [task = std::move(task)](Timer&) { task(); });
}

void RunLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(postMutex_);
    tasks_.push_back(std::move(task));
  }
  // Wakes a runOnce or waitForPostedTask blocked on the condition variable, and through wake_ it
  // also wakes a host waiting in its hook.
  posted_.notify_all();
  if (wake_) wake_();
}

void RunLoop::postIdle(std::function<void()> task) {
  {
    std::lock_guard lock(postMutex_);
    idleTasks_.push_back(std::move(task));
  }
  // Only wake_ is called here, so an idle task does not cut short a condition-variable wait in
  // runOnce.
  if (wake_) wake_();
}

bool RunLoop::hasIdleTasks() const {
  std::lock_guard lock(postMutex_);
  return !idleTasks_.empty();
}

bool RunLoop::runOneIdleTask() {
  std::function<void()> task;
  {
    std::lock_guard lock(postMutex_);
    if (idleTasks_.empty()) return false;
    task = std::move(idleTasks_.front());
    idleTasks_.pop_front();
  }
  task();
  return true;
}

bool RunLoop::hasDueWork() const {
  if (hasPostedTasks()) return true;
  const auto next = nextFireDate();
  return next && *next <= now();
}

bool RunLoop::runIdleTasks() {
  // Due work is checked before each idle task, so a new post or a timer that comes due ends the
  // batch at once.
  bool ran = false;
  while (!hasDueWork() && runOneIdleTask()) ran = true;
  return ran;
}

bool RunLoop::hasPostedTasks() const {
  std::lock_guard lock(postMutex_);
  return !tasks_.empty();
}

bool RunLoop::waitForPostedTask(double maxWait) {
  std::unique_lock lock(postMutex_);
  return posted_.wait_for(lock, std::chrono::duration<double>(std::max(maxWait, 0.0)), [&] { return !tasks_.empty(); });
}

bool RunLoop::runPostedTasks() {
  bool ran = false;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(postMutex_);
      if (tasks_.empty()) break;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ran = true;
  }
  return ran;
}

std::optional<double> RunLoop::nextFireDate() const {
  // Invalid timers stay in the heap until popped; look past them.
  std::optional<double> best;
  for (const auto& t : timers_) {
    if (t->isValid() && (!best || t->fireDate() < *best)) best = t->fireDate();
  }
  return best;
}

bool RunLoop::fireNextDueTimer() {
  while (!timers_.empty()) {
    std::pop_heap(timers_.begin(), timers_.end(), firesLater);
    auto timer = timers_.back();
    if (!timer->isValid()) {
      timers_.pop_back();
      continue;
    }
    if (timer->fireDate_ > now()) {
      std::push_heap(timers_.begin(), timers_.end(), firesLater);
      return false;
    }
    timers_.pop_back();
    if (timer->repeats_) {
      ++timer->fired_;
      timer->fireDate_ = timer->start_ + static_cast<double>(timer->fired_) * timer->interval_;
      // Only a real clock skips beats. With start 0, interval 1 and now 5.3, start becomes 5.3 and
      // the next beat is 6.3. Under a manual clock every missed beat still fires, one per call.
      if (timer->fireDate_ <= now() && !clock_->isManual()) {
        // Fell behind real time: skip the missed beats rather than firing a burst.
        timer->start_ = now();
        timer->fired_ = 1;
        timer->fireDate_ = now() + timer->interval_;
      }
      // A fresh order puts the rescheduled timer after any others due at the same moment.
      timer->order_ = nextOrder_++;
      schedule(timer);
    } else {
      // The timer is marked invalid before its callback runs, so the callback sees isValid() as
      // false.
      timer->valid_ = false;
    }
    // The callback may invalidate the timer or schedule others; keep it alive meanwhile.
    auto callback = timer->callback_;
    // A one-shot timer releases its callback here, and the local copy is the last holder until the
    // call returns.
    if (!timer->repeats_) timer->callback_ = nullptr;
    if (callback) callback(*timer);
    return true;
  }
  return false;
}

bool RunLoop::fireDueTimers() {
  bool ran = false;
  // Only timers due at entry fire: a timer of interval 0 scheduled by a callback waits a turn.
  const double horizon = now();
  for (;;) {
    auto next = nextFireDate();
    if (!next || *next > horizon) break;
    if (!fireNextDueTimer()) break;
    ran = true;
  }
  return ran;
}

bool RunLoop::runPending() {
  bool ran = runPostedTasks();
  ran |= fireDueTimers();
  // Draining again runs tasks that timer callbacks posted, in the same pass.
  ran |= runPostedTasks();
  return ran;
}

bool RunLoop::runOnce(double maxWait) {
  bool ran = runPending();
  // An idle task runs only when this pass ran nothing and nothing has come due.
  if (!ran && !hasDueWork()) ran = runOneIdleTask();
  if (!ran) {
    double wait = maxWait;
    // The wait ends at the next timer. One due in 0.1 seconds with maxWait 0.25 waits 0.1, and an
    // overdue one waits 0.
    if (auto next = nextFireDate()) wait = std::clamp(*next - now(), 0.0, maxWait);
    // A manual clock never sleeps, because its time moves only through advance.
    if (clock_->isManual()) wait = 0;
    if (waitHook_) {
      waitHook_(wait);
    } else if (wait > 0) {
      std::unique_lock lock(postMutex_);
      posted_.wait_for(lock, std::chrono::duration<double>(wait), [&] { return !tasks_.empty() || stopped_; });
    }
  }
  ran |= runPending();
  return ran;
}

void RunLoop::run() {
  {
    std::lock_guard lock(postMutex_);
    // The flag is cleared on entry, so a stop() made before run() is forgotten.
    stopped_ = false;
  }
  for (;;) {
    {
      std::lock_guard lock(postMutex_);
      if (stopped_) break;
    }
    runOnce(0.25);
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(postMutex_);
    stopped_ = true;
  }
  posted_.notify_all();
  if (wake_) wake_();
}

void RunLoop::setWaitHook(WaitHook hook, std::function<void()> wake) {
  waitHook_ = std::move(hook);
  wake_ = std::move(wake);
}

}  // namespace foundation
