#pragma once

namespace ui {

// The platform's numbers for both, as interface files give them.
enum class TextAlignment : int { left = 0, center = 1, right = 2 };

// How text that does not fit is broken or cut. The wrap modes break lines
// (by words, or anywhere between characters) and clip what does not fit; the
// truncation modes cut the last visible line at its start, middle or end
// and mark the cut with "…".
enum class LineBreakMode : int {
  wordWrap = 0,
  charWrap = 1,
  clip = 2,
  headTruncation = 3,
  tailTruncation = 4,
  middleTruncation = 5,
};

}  // namespace ui
