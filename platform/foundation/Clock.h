#pragma once

namespace foundation {

class RunLoop;

// Where the main run loop takes its time from, in seconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
  // True when time moves only by advance() (tests, the headless host).
  virtual bool isManual() const { return false; }
};

// Monotonic wall time.
class SystemClock final : public Clock {
 public:
  double now() const override;
};

// Time that stands still until advance(): advancing fires the due timers of the
// attached run loop one by one, in time order, each at its own fire date.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0) : now_(start) {}
  double now() const override { return now_; }
  bool isManual() const override { return true; }

  void advance(double seconds);
  // Runs what is due now (posted tasks, timers at the current time).
  void settle();

 private:
  friend class RunLoop;
  double now_;
  RunLoop* loop_ = nullptr;
};

}  // namespace foundation
