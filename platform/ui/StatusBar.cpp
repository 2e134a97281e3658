/*
 * Keeps the status bar's hidden state and works out its opacity on demand from the main run loop's
 * clock, so a fade needs no stored progress.
 */
#include "platform/ui/StatusBar.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace ui {
namespace {
constexpr double kFadeDuration = 0.3;
}

void StatusBar::setHidden(bool hidden, bool fade) {
  if (hidden == hidden_) return;
  // A fade starts from the alpha showing now, so reversing mid-fade carries on from there.
  fadeFrom_ = presentedAlpha();
  hidden_ = hidden;
  fadeStart_ = fade ? foundation::RunLoop::main().now() : -1;
}

double StatusBar::presentedAlpha() const {
  const double target = hidden_ ? 0 : 1;
  if (fadeStart_ < 0) return target;
  const double t = (foundation::RunLoop::main().now() - fadeStart_) / kFadeDuration;
  if (t >= 1) return target;
  return fadeFrom_ + (target - fadeFrom_) * std::max(0.0, t);
}

}  // namespace ui
