#include "reader/PagesAhead.h"

#include "platform/foundation/RunLoop.h"
#include "reader/JJChapter.h"

PagesAhead::PagesAhead(std::function<JJChapter*()> chapter) : state_(std::make_shared<State>()) {
  state_->chapter = std::move(chapter);
}

// A forward turn loads the page after the next, a backward one the page
// before the previous (the chapter picks the last page for an index below
// 0, as it does for the turn); the neighbours on screen come after them,
// for a page view that lost its surface and draws again when it shows.
void PagesAhead::schedule(int32_t current) {
  state_->pages = {current + 2, current - 2, current + 1, current - 1};
  post(state_);
}

void PagesAhead::post(const std::shared_ptr<State>& state) {
  if (state->posted) return;
  state->posted = true;
  foundation::RunLoop::main().postIdle([weak = std::weak_ptr<State>(state)] {
    const auto state = weak.lock();
    if (!state) return;
    state->posted = false;
    if (state->pages.empty()) return;
    const int32_t page = state->pages.front();
    state->pages.pop_front();
    if (JJChapter* chapter = state->chapter ? state->chapter() : nullptr)
      chapter->preparePage(static_cast<uint32_t>(page));
    if (!state->pages.empty()) post(state);
  });
}
