#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class JJChapter;

// Lays out and shapes, while the reader is idle, the pages that the next
// turn either way brings in, so that the frame showing them only draws. One
// page per idle task of the main run loop: events and frames go first.
class PagesAhead {
 public:
  // `chapter` gives the chapter being read when the work runs (or null).
  explicit PagesAhead(std::function<JJChapter*()> chapter);

  // Prepares the pages around page `current`, those a turn from it loads
  // first, in place of any still waiting.
  void schedule(int32_t current);

 private:
  struct State {
    std::function<JJChapter*()> chapter;
    std::deque<int32_t> pages;
    bool posted = false;
  };
  static void post(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
};
