#include "platform/graphics/TextFrameCutter.h"

#include <algorithm>

namespace graphics {
namespace {

// As TextFramesetter compares a line's bottom with the frame's height.
constexpr double kFitTolerance = 1e-6;
// A cut inside a run depends on the widths of the characters just past it,
// which a frame's own text may end before.
constexpr std::size_t kRunCutLookahead = 16;

}  // namespace

TextFrameCutter::TextFrameCutter(TextStyle style, double width, double height)
    : style_(std::move(style)), height_(height), breaker_(style_, width) {}

std::size_t TextFrameCutter::frameLength(std::string_view text, std::size_t start, std::size_t limit) {
  if (start >= text.size()) return 0;
  const std::size_t end = std::min(text.size(), start + limit);
  // Frames cut by their limit come in runs, each starting inside a line.
  if (lastCutByLimit_) return finish(start, fitAlone(text, start, end), end);
  if (!breaker_.isFreshAt(text, start)) breaker_.start(text, start);
  Placing next;
  for (;;) {
    const BrokenLine* line = breaker_.line();
    if (!line || line->start >= end) return finish(start, end, end);
    // The limit cuts this line, or comes close after a cut in a run: the
    // frame's own text may break its last lines otherwise.
    const std::size_t reach = line->cutInsideRun && end < text.size() ? line->next + kRunCutLookahead : line->next;
    if (reach > end) return finish(start, fitAlone(text, start, end), end);
    const Placing here{next.bottom, next.first, next.first || line->paragraphStart};
    const double top = placedTop(here);
    if (top + line->height > height_ + kFitTolerance) return finish(start, line->start, end);
    next = {top + line->height, false, false};
    breaker_.advance();
  }
}

double TextFrameCutter::placedTop(const Placing& line) const {
  if (line.first) return 0;
  return line.bottom + (line.paragraphStart ? style_.paragraphSpacing : style_.lineSpacing);
}

std::size_t TextFrameCutter::fitAlone(std::string_view text, std::size_t start, std::size_t end) {
  breaker_.start(text.substr(0, end), start);
  Placing next;
  for (const BrokenLine* line = breaker_.line(); line; breaker_.advance(), line = breaker_.line()) {
    const Placing here{next.bottom, next.first, next.first || line->paragraphStart};
    const double top = placedTop(here);
    if (top + line->height > height_ + kFitTolerance) return line->start;
    next = {top + line->height, false, false};
  }
  return end;
}

std::size_t TextFrameCutter::finish(std::size_t start, std::size_t frameEnd, std::size_t limitEnd) {
  lastCutByLimit_ = frameEnd == limitEnd;
  return frameEnd - start;
}

}  // namespace graphics
