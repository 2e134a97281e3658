#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Region.h"
#include "platform/ui/ContentMode.h"

namespace ui {

class View;

// What one view put into a frame, as far as compositing reads it: where it
// lies, what it is drawn with, and the placement, clip and opacity its
// ancestors give it. Two equal records show the same pixels.
struct ShownView {
  std::uint64_t view = 0;    // its serial number
  std::uint64_t parent = 0;  // the superview's, 0 for the top view
  graphics::Rect extent;     // where its own drawing can land, clipped, in the top view's space
  graphics::AffineTransform toTop;  // its top-left space to the top view's
  graphics::Rect clip;              // what its ancestors let show, in the top view's space
  double opacity = 1;               // its alpha and every ancestor's, multiplied
  graphics::Size size;
  graphics::Fill background;
  double cornerRadius = 0;
  double borderWidth = 0;
  graphics::Color borderColor;
  bool clipsToBounds = false;
  bool opaque = false;
  std::optional<graphics::Color> ink;
  ContentMode contentMode = ContentMode::scaleToFill;
  std::uint64_t contentVersion = 0;  // the layer's: its drawn surface or its image
  bool inTransition = false;  // a transition changes it at every frame

  friend bool operator==(const ShownView&, const ShownView&) = default;
};

// Tells what changed on a view's contents (as compositor::drawContents draws
// them) between one frame and the next: the views whose content was drawn
// again, whose placement, opacity, look or order changed, that were added,
// removed, shown or hidden, or that a transition runs on. Each frame the
// tracker is asked, it reads the tree and keeps what it read for the next.
//
// It also tells which areas a part of the frame drawn again must hold whole
// or not touch: where what is drawn comes out of steps taken from where the
// drawing starts (content drawn at another size than its pixels, or turned,
// sampled step by step along each row and row after row), or out of a clip
// whose smoothed edges meet the edges of the part (a rounded corner, a clip
// turned or off whole pixels). Those round a little differently when the
// drawing starts elsewhere.
class DamageTracker {
 public:
  // The region of `top`'s top-left space whose pixels may differ from the
  // frame the last call read: all of its bounds the first time. Call after
  // the display pass, right before compositing at `scale` pixels a point.
  graphics::Region update(const View& top, double scale);
  // The areas the frame the last update read draws in steps or through
  // smoothed clips, as far as they show, in `top`'s top-left space.
  const std::vector<graphics::Rect>& indivisible() const { return indivisible_; }

 private:
  std::vector<ShownView> shown_;
  std::vector<graphics::Rect> indivisible_;
  bool first_ = true;
};

}  // namespace ui
