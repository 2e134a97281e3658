#include "reader/TapDetectingWindow.h"

#include "platform/foundation/Format.h"

namespace {

// Whether the touch began in a view that keeps its touches (a panel), up to
// and including the observed view.
bool keptFromObserver(const ui::View* began, const ui::View* observed) {
  for (const ui::View* v = began; v; v = v->superview()) {
    if (v->keepsTouchesToItself()) return true;
    if (v == observed) break;
  }
  return false;
}

}  // namespace

void TapDetectingWindow::sendEvent(const ui::Event& event) {
  ui::Window::sendEvent(event);
  const auto observed = viewToObserve_.lock();
  if (!observed || observer_.expired()) return;
  if (event.allTouches().size() != 1) return;
  const auto& touch = event.allTouches().front();
  if (touch->phase() != ui::TouchPhase::ended) return;
  const ui::View* began = touch->view();
  if (!began || !began->isDescendantOf(observed.get())) return;
  if (keptFromObserver(began, observed.get())) return;
  const graphics::Point p = touch->locationInView(observed.get());
  // A drag ends with tap count 0 and a double tap's second touch with 2: neither is forwarded.
  if (touch->tapCount() == 1) forwardTap({foundation::format("%f", p.x), foundation::format("%f", p.y)});
}

void TapDetectingWindow::forwardTap(const std::vector<std::string>& tapPoint) {
  if (auto observer = observer_.lock()) observer->userDidTapView(tapPoint);
}
