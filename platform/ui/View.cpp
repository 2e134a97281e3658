/*
 * Holds a view tree in which each view keeps a center, bounds and transform, and derives from them
 * its frame and its conversions to other views' spaces. Setters of animatable properties announce
 * each change to the animation recording before storing the new value. Adding, inserting and
 * removing subviews send will- and did-move-to-window notifications down the moved subtree
 * whenever its window changes. Layout and display requests are flags that layoutIfNeeded and
 * displayIfNeeded act on; displayIfNeeded draws into the layer's backing surface and drops
 * surfaces that stay unseen or that draw nothing. Hit testing walks the subviews from the topmost
 * down.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/Log.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/ui/AnimationRecording.h"
#include "platform/ui/Window.h"

namespace ui {

using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

std::uint64_t nextSerialNumber() {
  // Serial numbers come from one atomic counter, so each view gets a distinct, increasing number
  // starting at 1, even across threads.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

View::View() : serialNumber_(nextSerialNumber()) { layer_.owner_ = this; }

View::View(const Rect& frame) : serialNumber_(nextSerialNumber()) {
  layer_.owner_ = this;
  setFrame(frame);
}

View::~View() {
  // Subviews held elsewhere lose their parent pointer, so they never reach this destroyed view.
  for (auto& subview : subviews_) subview->superview_ = nullptr;
  detachGestureRecognizers();
}

// --- Geometry ---

Rect View::frame() const {
  // Bounds of 100 × 40 with center (60, 30) and no transform give the local rect (-50, -20, 100,
  // 40), which becomes the frame (10, 10, 100, 40).
  const Rect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
  return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& frame) {
  // Announced before the assignment so a recording can capture the old value; setBounds announces
  // its own change.
  animation::willChange(*this, AnimatableProperty::center);
  center_ = frame.center();
  // Only the size comes from the frame; the bounds origin, and with it any scroll offset, is kept.
  setBounds({bounds_.origin, frame.size});
}

void View::setBounds(const Rect& bounds) {
  animation::willChange(*this, AnimatableProperty::bounds);
  // Moving only the bounds origin, as a scroll does, triggers neither layout nor redraw.
  const bool resized = bounds.size != bounds_.size;
  bounds_ = bounds;
  if (resized) boundsSizeChanged();
}

void View::boundsSizeChanged() {
  setNeedsLayout();
  if (contentMode_ == ContentMode::redraw) setNeedsDisplay();
}

void View::setCenter(Point center) {
  animation::willChange(*this, AnimatableProperty::center);
  center_ = center;
}

void View::setTransform(const AffineTransform& transform) {
  animation::willChange(*this, AnimatableProperty::transform);
  transform_ = transform;
}

void View::setAlpha(double alpha) {
  animation::willChange(*this, AnimatableProperty::alpha);
  alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void View::setBackgroundColor(graphics::Fill fill) {
  animation::willChange(*this, AnimatableProperty::backgroundColor);
  backgroundColor_ = std::move(fill);
}

View* View::viewWithTag(int tag) {
  // Searches depth-first, this view before its subviews and the subviews in order, and returns the
  // first match.
  if (tag_ == tag) return this;
  for (auto& subview : subviews_) {
    if (View* found = subview->viewWithTag(tag)) return found;
  }
  return nullptr;
}

// --- Touches ---

bool View::pointInside(Point point, const Event*) const {
  const Rect b = bounds_;
  // Half-open, so a point on the right or bottom edge is outside, and neighbouring views never
  // both claim it.
  return point.x >= b.minX() && point.x < b.maxX() && point.y >= b.minY() && point.y < b.maxY();
}

View* View::hitTest(Point point, const Event* event) {
  // A hidden, nearly transparent (alpha under 0.01) or non-interactive view hides its whole
  // subtree from the hit test. So does a point outside this view's bounds, even where a subview
  // reaches past them.
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point, event)) return nullptr;
  // Later subviews are drawn on top, so they are tried first; the point is converted into each
  // subview's bounds space.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View& subview = **it;
    const Point local = subview.convertPointFromView(point, this);
    if (View* hit = subview.hitTest(local, event)) return hit;
  }
  return this;
}

Responder* View::nextResponder() const {
  // A view's controller answers before its superview does.
  if (viewController_) return viewController_;
  return superview_;
}

// --- Hierarchy ---

Window* View::window() const {
  const View* root = this;
  while (root->superview_) root = root->superview_;
  // Non-null only when the root of the tree is a Window.
  return const_cast<View*>(root)->asWindow();
}

bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

std::ptrdiff_t View::indexOfSubview(const View* view) const {
  const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == view; });
  // -1 marks a view that is not a direct subview.
  return it == subviews_.end() ? -1 : it - subviews_.begin();
}

bool View::detachSubview(const View* view) {
  const auto index = indexOfSubview(view);
  if (index < 0) return false;
  // The parent pointer is cleared before the erase, while the shared_ptr still keeps the view
  // alive.
  subviews_[index]->superview_ = nullptr;
  subviews_.erase(subviews_.begin() + index);
  setNeedsLayout();
  return true;
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubviewAt(std::shared_ptr<View> view, std::size_t index) { insertSubview(std::move(view), index); }

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  insertSubviewBeside(std::move(view), sibling, 1);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  insertSubviewBeside(std::move(view), sibling, 0);
}

void View::insertSubviewBeside(std::shared_ptr<View> view, const View* sibling, std::size_t offset) {
  // Placing a view beside itself does nothing.
  if (!view || view.get() == sibling) return;
  const auto at = indexOfSubview(sibling);
  if (at < 0) {
    foundation::logWarning("insertSubview: the sibling is not a subview; adding on top");
    addSubview(std::move(view));
    return;
  }
  // The index counts among the subviews once `view` has left them.
  const auto own = indexOfSubview(view.get());
  // With subviews [A, B, V, C], placing V above C: C is at 3 and V at 2, before it, so the index
  // is 3 + 1 - 1 = 3, the end of [A, B, C] once V leaves; below C gives 2.
  const std::size_t index = static_cast<std::size_t>(at) + offset - (own >= 0 && own < at ? 1 : 0);
  insertSubview(std::move(view), index);
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
  if (!view) return;
  // Also refuses the view itself, since isDescendantOf counts a view as its own descendant; this
  // keeps the tree free of cycles.
  if (isDescendantOf(view.get())) {
    foundation::logWarning("addSubview: a view cannot be added to itself or to its own descendant");
    return;
  }
  Window* const oldWindow = view->window();
  Window* const newWindow = window();
  // Notifications are sent only when the window actually changes, not for a move within one
  // window.
  const bool movesWindow = oldWindow != newWindow;
  if (movesWindow) view->notifyWillMoveToWindow(newWindow);
  // Read after the hooks, which may have moved the view meanwhile.
  if (View* previous = view->superview_) previous->detachSubview(view.get());
  // An index past the end appends.
  index = std::min(index, subviews_.size());
  view->superview_ = this;
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  // Both the moved view and its new parent lay out again at the next pass.
  view->setNeedsLayout();
  setNeedsLayout();
  if (movesWindow) view->notifyDidMoveToWindow();
  didAddSubview(view.get());
}

void View::removeFromSuperview() {
  View* const parent = superview_;
  if (!parent) return;
  // Holds a reference so the view outlives its detach, even when the parent held the last one.
  const auto keepAlive = parent->subviews_[parent->indexOfSubview(this)];
  Window* const oldWindow = window();
  // A view outside any window moves without notifications.
  if (oldWindow) notifyWillMoveToWindow(nullptr);
  // Checked again because the will-move hooks may already have moved or removed this view.
  if (superview_) superview_->detachSubview(this);
  if (oldWindow) notifyDidMoveToWindow();
}

void View::bringSubviewToFront(const View* subview) {
  const auto index = indexOfSubview(subview);
  if (index < 0) return;
  auto view = subviews_[index];
  subviews_.erase(subviews_.begin() + index);
  subviews_.push_back(std::move(view));
}

void View::sendSubviewToBack(const View* subview) {
  const auto index = indexOfSubview(subview);
  if (index < 0) return;
  auto view = subviews_[index];
  subviews_.erase(subviews_.begin() + index);
  subviews_.insert(subviews_.begin(), std::move(view));
}

void View::notifyWillMoveToWindow(Window* newWindow) {
  willMoveToWindow(newWindow);
  // Walks a copy, so a hook that changes the subviews does not disturb the loop.
  const auto subviews = subviews_;  // a hook may change the tree
  for (auto& subview : subviews) subview->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
  // Leaving every window frees the backing, and contentChanged tells the layer its content is
  // gone.
  if (!window() && layer_.backing_) {
    layer_.backing_.reset();  // drawn again when it joins a window
    layer_.contentChanged();
  }
  didMoveToWindow();
  const auto subviews = subviews_;
  for (auto& subview : subviews) subview->notifyDidMoveToWindow();
}

// --- Drawing ---

void View::draw(graphics::Context&, const Rect&) { baseDrawCalled_ = true; }

void View::setInk(std::optional<graphics::Color> ink) {
  // Only a switch between inked and uninked changes the surface format; a new ink colour alone
  // keeps the backing and sets no redraw here.
  const bool formatChanges = ink.has_value() != ink_.has_value();
  ink_ = ink;
  if (!formatChanges) return;
  layer_.backing_.reset();  // drawn again in the other form
  layer_.contentChanged();
  needsDisplay_ = true;
}

// `shown` says whether the view is on screen this pass, and `pass` numbers the passes so that an
// unseen backing's age can be measured from lastShownPass_.
void View::displayIfNeeded(double scale, bool shown, std::uint64_t pass) {
  if (!drawsContent_) {
    needsDisplay_ = false;
    return;
  }
  auto& backing = layer_.backing_;
  if (shown) lastShownPass_ = pass;
  if (!shown || bounds_.isEmpty()) {
    // Pixels nobody sees are memory for nothing, but a page a swipe has just
    // uncovered and covered again is kept a moment, not drawn at every frame.
    if (backing && (needsDisplay_ || bounds_.isEmpty() || pass - lastShownPass_ > Window::kPassesKeptUnseen)) {
      // The backing is dropped when its content is stale, when the bounds are empty, or when more
      // than Window::kPassesKeptUnseen passes have gone by since the view was last shown.
      backing.reset();
      layer_.contentChanged();
    }
    if (!needsDisplay_) return;
    needsDisplay_ = false;
    // An unseen view with pending content still runs its draw, without a surface.
    if (!bounds_.isEmpty()) drawWithoutSurface(scale);
    return;
  }
  // Shown and up to date: nothing to do.
  if (!needsDisplay_ && backing) return;
  needsDisplay_ = false;
  // A surface someone else still holds (a transition's snapshot) is theirs now.
  const bool shared = backing && backing->sharedSurface().use_count() > 1;
  const auto format = ink_ ? graphics::PixelFormat::coverage : graphics::PixelFormat::color;
  // A new surface is also made when the size or scale has changed; ink picks the coverage format
  // over colour.
  if (!backing || shared || backing->size() != bounds_.size || backing->scale() != scale) {
    backing.emplace(bounds_.size, scale, format);
  } else if (!opaque_ || ink_) {
    backing->clear();  // an opaque view paints every point anyway (an inked one only its background)
  }
  // Reset so the base draw can report that it was the one called.
  baseDrawCalled_ = false;
  {
    graphics::Context context(*backing);
    // Coverage adds up: for text in one colour the same as blending, and
    // much cheaper for cairo to lay glyphs into a coverage surface with.
    if (ink_) cairo_set_operator(context.cairo(), CAIRO_OPERATOR_ADD);
    // Maps the bounds origin to the surface's top left: with a bounds origin of (0, 200), the
    // content point (0, 200) lands on pixel row 0.
    context.translate(-bounds_.x(), -bounds_.y());
    draw(context, bounds_);
  }
  layer_.contentChanged();
  // The base draw draws nothing, so drawsContent_ goes false and later passes skip this view at
  // their first check.
  if (baseDrawCalled_) {
    drawsContent_ = false;
    backing.reset();
  }
}

// The draw runs all the same (the reader relies on what drawing a page tells
// it), into a single pixel that nothing shows.
void View::drawWithoutSurface(double scale) {
  // A one-pixel bitmap at the same scale gives the draw a valid context for very little memory.
  graphics::Bitmap pixel(1, 1, scale);
  baseDrawCalled_ = false;
  {
    graphics::Context context(pixel);
    context.translate(-bounds_.x(), -bounds_.y());
    draw(context, bounds_);
  }
  if (baseDrawCalled_) drawsContent_ = false;
}

// The values the app has set, ignoring any animation in flight.
LayerState View::modelState() const { return {center_, bounds_, transform_, alpha_, backgroundColor_}; }

LayerState View::presentationState() const {
  // Each property an animation is presenting overrides the model value; the rest come from the
  // model.
  LayerState state = modelState();
  const auto& p = layer_.presentation_;
  if (p.center) state.center = *p.center;
  if (p.bounds) state.bounds = *p.bounds;
  if (p.transform) state.transform = *p.transform;
  if (p.alpha) state.alpha = std::clamp(*p.alpha, 0.0, 1.0);
  if (p.backgroundColor) state.backgroundColor = *p.backgroundColor;
  return state;
}

// --- Layout ---

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // The flag is cleared before the call, and each view lays out before its subviews, so the
    // frames it sets are in place when theirs run.
    needsLayout_ = false;
    layoutSubviews();
  }
  const auto subviews = subviews_;  // layout may add or remove views
  for (auto& subview : subviews) subview->layoutIfNeeded();
}

// By default a view fits at its current size, so sizeToFit leaves it unchanged.
Size View::sizeThatFits(Size) const { return bounds_.size; }

void View::sizeToFit() {
  const Rect current = frame();
  // The frame's origin is kept, and only its size changes.
  setFrame({current.origin, sizeThatFits(bounds_.size)});
}

// --- Conversion ---

AffineTransform View::transformToSuperview() const {
  // For bounds (0, 0, 100, 40) with center (60, 30), the bounds point (0, 0) goes to (-50, -20)
  // about the center, through the transform, then to (10, 10) in the superview.
  return AffineTransform::translation(-bounds_.x() - bounds_.width() / 2, -bounds_.y() - bounds_.height() / 2)
      .concat(transform_)
      .concat(AffineTransform::translation(center_.x, center_.y));
}

// Up to the bounds space of `ancestor`; with null (or a view that is not an
// ancestor), up to the space the root of the tree sits in.
AffineTransform View::transformToAncestor(const View* ancestor) const {
  AffineTransform result;
  // Each step's transform is composed after the ones below it, walking from this view up to
  // `ancestor` but not through it.
  for (const View* v = this; v && v != ancestor; v = v->superview_) result = result.concat(v->transformToSuperview());
  return result;
}

Point View::convertPointToView(Point point, const View* view) const {
  // A null view means window coordinates.
  if (!view) return transformToAncestor(window()).apply(point);
  // Otherwise both views meet in the root's space: up from this view, then down into `view`
  // through the inverse of its path.
  const Point root = transformToAncestor(nullptr).apply(point);
  return view->transformToAncestor(nullptr).inverted().apply(root);
}

Point View::convertPointFromView(Point point, const View* view) const {
  if (!view) return transformToAncestor(window()).inverted().apply(point);
  // Converting from `view` is the same as converting `view`'s point to this view.
  return view->convertPointToView(point, this);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
  if (!view) return transformToAncestor(window()).apply(rect);
  const AffineTransform toRoot = transformToAncestor(nullptr);
  // Rectangles take the same route, composed into one transform before it is applied.
  return toRoot.concat(view->transformToAncestor(nullptr).inverted()).apply(rect);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
  if (!view) return transformToAncestor(window()).inverted().apply(rect);
  return view->convertRectToView(rect, this);
}

}  // namespace ui
