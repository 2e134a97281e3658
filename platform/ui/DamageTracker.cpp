#include "platform/ui/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/ui/LayerProjection.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

using graphics::AffineTransform;
using graphics::Rect;

// What of the view tree shows, in painting order, as compositing draws the
// top view's contents, and its indivisible areas.
struct ShownTree {
  std::vector<ShownView> views;
  std::vector<graphics::Rect> indivisible;
};

// The content that shows as the view's own (its drawn surface, else its
// image): its size in points and in pixels. Nothing for a view with neither.
struct Content {
  graphics::Size size;
  int pixelWidth = 0, pixelHeight = 0;
};

std::optional<Content> contentOf(const View& view) {
  if (const graphics::Bitmap* backing = view.layer().backing(); backing && !backing->isEmpty()) {
    return Content{backing->size(), backing->pixelWidth(), backing->pixelHeight()};
  }
  if (const graphics::Image& image = view.layer().contents(); !image.isEmpty()) {
    return Content{image.size(), image.pixelWidth(), image.pixelHeight()};
  }
  return std::nullopt;
}

// The view's top-left space to its superview's bounds space, as compositing
// places it; nothing when a 3D placement puts it behind the viewer.
std::optional<AffineTransform> placementOf(const View& view, const LayerState& state) {
  if (const auto projected = compositor::projectedPlacement(view, state)) {
    if (!projected->visible) return std::nullopt;
    return projected->placement;
  }
  return AffineTransform::translation(-state.bounds.width() / 2, -state.bounds.height() / 2)
      .concat(state.transform)
      .concat(AffineTransform::translation(state.center.x, state.center.y));
}

struct Placed {
  AffineTransform toTop;
  Rect clip;
  double opacity = 1;
  std::uint64_t parent = 0;
};

bool isUpright(const AffineTransform& t) { return t.b == 0 && t.c == 0; }

bool isWhole(double pixels) { return std::abs(pixels - std::round(pixels)) < 1e-9; }

bool onWholePixels(const Rect& rect, double scale) {
  return isWhole(rect.minX() * scale) && isWhole(rect.minY() * scale) && isWhole(rect.maxX() * scale) &&
         isWhole(rect.maxY() * scale);
}

// Whether content sampled at this many of its pixels a pixel of the frame
// is sampled at exactly the same places by steps as one by one: when the
// step is a whole number of the 16.16 fixed-point units pixman steps in (a
// picture drawn pixel for pixel, at twice or half its size).
bool stepsExactly(double pixelsPerPixel) {
  const double units = pixelsPerPixel * 65536;
  return std::isfinite(units) && units == std::floor(units);
}

// The view's own drawing as far as it shows, in the top view's space, and
// what of it is indivisible at `scale`.
Rect ownExtent(const View& view, const LayerState& state, const Placed& placed, double scale, ShownTree& out) {
  const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
  Rect extent = placed.toTop.apply(shape).intersection(placed.clip);
  if (const auto content = contentOf(view)) {
    const Rect place = placed.toTop.apply(placeContent(view.contentMode(), content->size, shape));
    const Rect shown = place.intersection(placed.clip);
    const bool exactSteps = isUpright(placed.toTop) && stepsExactly(content->pixelWidth / (place.width() * scale)) &&
                            stepsExactly(content->pixelHeight / (place.height() * scale));
    if (!exactSteps && !shown.isEmpty()) out.indivisible.push_back(shown);
    extent = extent.unionWith(shown);
  }
  return extent;
}

void collect(const View& view, const LayerState& state, const Placed& placed, double scale, ShownTree& out) {
  const auto& layer = view.layer();
  const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
  ShownView shown;
  shown.view = view.serialNumber();
  shown.parent = placed.parent;
  shown.extent = ownExtent(view, state, placed, scale, out);
  shown.toTop = placed.toTop;
  shown.clip = placed.clip;
  shown.opacity = placed.opacity;
  shown.size = state.bounds.size;
  shown.background = state.backgroundColor;
  shown.cornerRadius = layer.cornerRadius();
  shown.borderWidth = layer.borderWidth();
  shown.borderColor = layer.borderColor();
  shown.clipsToBounds = view.clipsToBounds();
  shown.opaque = view.isOpaque();
  shown.ink = view.ink();
  shown.contentMode = view.contentMode();
  shown.contentVersion = layer.contentVersion();
  shown.inTransition = layer.presentation().transition.has_value();
  out.views.push_back(shown);
  const Rect clipped = placed.clip.intersection(placed.toTop.apply(shape));
  if (view.clipsToBounds() || shown.inTransition) {
    const bool smooth = !isUpright(placed.toTop) || (shown.cornerRadius > 0 && !shown.inTransition) ||
                        !onWholePixels(placed.toTop.apply(shape), scale);
    if (smooth && !clipped.isEmpty()) out.indivisible.push_back(clipped);
  }
  // A transition draws the whole subtree within the shape, which it damages whole.
  if (shown.inTransition) return;

  Placed inner;
  inner.clip = view.clipsToBounds() ? clipped : placed.clip;
  inner.parent = shown.view;
  const AffineTransform boundsToTop =
      AffineTransform::translation(-state.bounds.x(), -state.bounds.y()).concat(placed.toTop);
  for (const auto& child : view.subviews()) {
    const View& subview = *child;
    if (subview.isHidden()) continue;
    const LayerState sub = subview.presentationState();
    if (sub.alpha <= 0) continue;
    const auto placement = placementOf(subview, sub);
    if (!placement) continue;
    inner.toTop = placement->concat(boundsToTop);
    inner.opacity = placed.opacity * sub.alpha;
    collect(subview, sub, inner, scale, out);
  }
}

void damageChange(const ShownView& before, const ShownView& now, graphics::Region& damage) {
  if (before == now && !now.inTransition) return;
  damage.add(before.extent);
  damage.add(now.extent);
}

// Of a sequence of numbers, the places of a longest increasing run taken in
// order (not necessarily next to one another), marked true.
std::vector<bool> longestIncreasing(const std::vector<std::size_t>& values) {
  std::vector<std::size_t> tails;  // per run length, the place of the smallest last value
  std::vector<std::size_t> before(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto it = std::lower_bound(tails.begin(), tails.end(), values[i],
                                     [&](std::size_t place, std::size_t value) { return values[place] < value; });
    before[i] = it == tails.begin() ? values.size() : *(it - 1);
    if (it == tails.end()) tails.push_back(i);
    else *it = i;
  }
  std::vector<bool> kept(values.size(), false);
  for (std::size_t i = tails.empty() ? values.size() : tails.back(); i < values.size(); i = before[i]) kept[i] = true;
  return kept;
}

// Views in both frames whose painting order among the others changed: those
// outside a longest run that kept its order. Of any two views that swapped,
// one is outside it, and its extent holds every pixel where both show.
void damageReordered(const std::vector<ShownView>& before, const std::vector<ShownView>& now,
                     graphics::Region& damage) {
  std::unordered_map<std::uint64_t, std::size_t> placeBefore;
  for (std::size_t i = 0; i < before.size(); ++i) placeBefore.emplace(before[i].view, i);
  std::vector<std::size_t> kept, places;  // the views in both frames, in today's order, and where they were
  std::vector<bool> seen(before.size(), false);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const auto it = placeBefore.find(now[i].view);
    if (it == placeBefore.end()) {
      damage.add(now[i].extent);  // shown anew
      continue;
    }
    kept.push_back(i);
    places.push_back(it->second);
    seen[it->second] = true;
  }
  const std::vector<bool> inOrder = longestIncreasing(places);
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const ShownView& was = before[places[k]];
    const ShownView& is = now[kept[k]];
    if (inOrder[k]) {
      damageChange(was, is, damage);
    } else {
      damage.add(was.extent);
      damage.add(is.extent);
    }
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!seen[i]) damage.add(before[i].extent);  // gone
  }
}

ShownTree shownTree(const View& top, double scale) {
  const LayerState state = top.presentationState();
  Placed placed;
  placed.clip = {0, 0, state.bounds.width(), state.bounds.height()};
  ShownTree tree;
  collect(top, state, placed, scale, tree);
  return tree;
}

}  // namespace

graphics::Region DamageTracker::update(const View& top, double scale) {
  ShownTree now = shownTree(top, scale);
  graphics::Region damage;
  if (first_) {
    damage.add(now.views.front().clip);
  } else if (now.views.size() == shown_.size() &&
             std::equal(now.views.begin(), now.views.end(), shown_.begin(),
                        [](const ShownView& a, const ShownView& b) { return a.view == b.view; })) {
    for (std::size_t i = 0; i < shown_.size(); ++i) damageChange(shown_[i], now.views[i], damage);
  } else {
    damageReordered(shown_, now.views, damage);
  }
  shown_ = std::move(now.views);
  indivisible_ = std::move(now.indivisible);
  first_ = false;
  return damage;
}

}  // namespace ui
