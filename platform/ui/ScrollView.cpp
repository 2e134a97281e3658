#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/PanGestureRecognizer.h"

namespace ui {

using graphics::Point;
using graphics::Rect;

// The scroll view's own pan. A touch that lands while the content still
// moves takes hold of it at once, so that it stops under the finger and the
// content underneath never sees that touch.
class ScrollPanGestureRecognizer : public PanGestureRecognizer {
 public:
  explicit ScrollPanGestureRecognizer(ScrollView& owner) : owner_(&owner) {
    onAction = [](GestureRecognizer& recognizer) {
      auto& self = static_cast<ScrollPanGestureRecognizer&>(recognizer);
      if (self.owner_) self.owner_->panned(self);
    };
  }
  ScrollView* owner_;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override {
    PanGestureRecognizer::touchesBegan(touches, event);
    if (touchesDown() == 1 && !touches.empty()) start_ = touches.front()->locationInWindow();
    if (owner_ && owner_->isMoving() && state() == GestureState::possible) setState(GestureState::began);
  }
  // Content that fits leaves nothing to drag: the touch stays the content's.
  // A one-finger drag the scroll view turns down (a row's sideways swipe)
  // stays with the other recognizers.
  void touchesMoved(const TouchSet& touches, const Event& event) override {
    if (state() == GestureState::possible && owner_ && !owner_->scrollsHorizontally() && !owner_->scrollsVertically()) {
      return setState(GestureState::failed);
    }
    if (state() == GestureState::possible && owner_ && touchesDown() == 1 && !this->touches().empty()) {
      const Point start = owner_->convertPointFromView(start_, nullptr);
      const Point now = owner_->convertPointFromView(this->touches().front()->locationInWindow(), nullptr);
      const Point moved = now - start;
      if (std::hypot(moved.x, moved.y) > kHysteresis && !owner_->panShouldBegin(start, moved)) {
        return setState(GestureState::failed);
      }
    }
    PanGestureRecognizer::touchesMoved(touches, event);
  }

 private:
  Point start_;
};

ScrollView::ScrollView() : ScrollView(Rect()) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
  pan_ = std::make_shared<ScrollPanGestureRecognizer>(*this);
  addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
  pan_->owner_ = nullptr;
  if (motionTimer_) motionTimer_->invalidate();
}

PanGestureRecognizer& ScrollView::panGestureRecognizer() const { return *pan_; }

void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  pan_->setEnabled(enabled);
}

// --- Offsets ---

bool ScrollView::scrollsHorizontally() const { return contentSize_.width > bounds().width(); }
bool ScrollView::scrollsVertically() const { return contentSize_.height > bounds().height(); }

Point ScrollView::maximumOffset() const {
  return {std::max(0.0, contentSize_.width - bounds().width()), std::max(0.0, contentSize_.height - bounds().height())};
}

Point ScrollView::clampToContent(Point offset) const {
  const Point max = maximumOffset();
  return {std::clamp(offset.x, 0.0, max.x), std::clamp(offset.y, 0.0, max.y)};
}

// Past an edge the content follows the finger half as far, or not at all.
Point ScrollView::pullPastEdges(Point offset) const {
  const Point inside = clampToContent(offset);
  const double give = bounces_ ? 0.5 : 0;
  return {inside.x + (offset.x - inside.x) * give, inside.y + (offset.y - inside.y) * give};
}

void ScrollView::moveTo(Point offset) {
  if (offset == contentOffset()) return;
  setBounds({offset, bounds().size});
  contentOffsetDidChange();
  if (dragging_ || motion_) indicators_.show(*this, contentSize_, showsHorizontalIndicator_, showsVerticalIndicator_);
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  stopMotion();
  if (!animated || offset == contentOffset()) {
    moveTo(offset);
    return;
  }
  const double now = foundation::RunLoop::main().now();
  startMotion(ScrollMotion::glide(contentOffset(), offset, now, kScrollAnimationDuration), true);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  const Rect visible = bounds();
  auto along = [](double start, double length, double from, double size) {
    if (size >= length || from < start) return from;  // too big to show whole: show its start
    if (from + size > start + length) return from + size - length;
    return start;
  };
  const Point wanted{along(visible.x(), visible.width(), rect.x(), rect.width()),
                     along(visible.y(), visible.height(), rect.y(), rect.height())};
  setContentOffset(clampToContent(wanted), animated);
}

void ScrollView::flashScrollIndicators() {
  indicators_.show(*this, contentSize_, showsHorizontalIndicator_, showsVerticalIndicator_);
  indicators_.fadeOut(*this);
}

void ScrollView::didAddSubview(View*) { indicators_.keepOnTop(*this); }

// --- Dragging ---

void ScrollView::panned(PanGestureRecognizer& pan) {
  // A delegate may let go of this scroll view while it is told.
  const auto keepAlive = weak_from_this().lock();
  switch (pan.state()) {
    case GestureState::began:
      beginDragging();
      dragBy(pan.translationInView(this));
      break;
    case GestureState::changed:
      dragBy(pan.translationInView(this));
      break;
    case GestureState::ended:
      dragBy(pan.translationInView(this));
      endDragging(pan.velocityInView(this));
      break;
    case GestureState::cancelled:
      endDragging({});
      break;
    default:
      break;
  }
}

void ScrollView::beginDragging() {
  stopMotion();
  dragging_ = true;
  dragStart_ = contentOffset();
  lockedAxis_ = Axis::none;
  indicators_.show(*this, contentSize_, showsHorizontalIndicator_, showsVerticalIndicator_);
  if (auto delegate = delegate_.lock()) delegate->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragBy(Point translation) {
  if (!dragging_) return;
  Point shift{scrollsHorizontally() ? -translation.x : 0, scrollsVertically() ? -translation.y : 0};
  if (directionalLock_ && shift.x != 0 && shift.y != 0 && lockedAxis_ == Axis::none) {
    lockedAxis_ = std::abs(shift.x) >= std::abs(shift.y) ? Axis::horizontal : Axis::vertical;
  }
  if (lockedAxis_ == Axis::horizontal) shift.y = 0;
  if (lockedAxis_ == Axis::vertical) shift.x = 0;
  moveTo(pullPastEdges(dragStart_ + shift));
}

void ScrollView::endDragging(Point fingerVelocity) {
  if (!dragging_) return;
  dragging_ = false;
  Point velocity{scrollsHorizontally() && lockedAxis_ != Axis::vertical ? -fingerVelocity.x : 0,
                 scrollsVertically() && lockedAxis_ != Axis::horizontal ? -fingerVelocity.y : 0};
  auto delegate = delegate_.lock();
  const Point offset = contentOffset();
  const double now = foundation::RunLoop::main().now();
  std::optional<ScrollMotion> motion;
  if (pagingEnabled_) {
    // Always a settle, even onto the page it started from, so that every
    // drag ends with scrollViewDidEndDecelerating.
    motion = ScrollMotion::glide(offset, pageFor(velocity), now, kPageSnapDuration);
  } else if (clampToContent(offset) != offset) {
    motion = ScrollMotion::glide(offset, clampToContent(offset), now, kSpringBackDuration);
  } else if (std::hypot(velocity.x, velocity.y) > kMinimumFlingVelocity) {
    motion = ScrollMotion::decelerate(offset, velocity, now, kDecelerationRate);
  }
  if (delegate) delegate->scrollViewDidEndDragging(*this, motion.has_value());
  if (!motion) {
    indicators_.fadeOut(*this);
    return;
  }
  if (delegate) delegate->scrollViewWillBeginDecelerating(*this);
  // The delegate may have moved the content meanwhile; that wins.
  if (!dragging_ && !motion_ && contentOffset() == offset) startMotion(*motion, false);
}

// The page the content rests on: a quick flick turns to the next page in its
// direction, a slower lift to whichever page shows most; never more than one
// page from where the drag began.
Point ScrollView::pageFor(Point velocity) const {
  const Point offset = contentOffset();
  const Point max = maximumOffset();
  auto along = [&](double at, double start, double v, double page, double content, double limit) {
    if (page <= 0) return std::clamp(at, 0.0, limit);
    const double position = at / page;
    double target = std::round(position);
    if (v > kPagingFlickVelocity) target = std::floor(position) + 1;
    if (v < -kPagingFlickVelocity) target = std::ceil(position) - 1;
    const double startPage = std::round(start / page);
    const double lastPage = std::max(0.0, std::ceil(content / page) - 1);
    target = std::clamp(target, startPage - 1, startPage + 1);
    target = std::clamp(target, 0.0, lastPage);
    return std::min(target * page, limit);
  };
  const Rect b = bounds();
  return {scrollsHorizontally() ? along(offset.x, dragStart_.x, velocity.x, b.width(), contentSize_.width, max.x)
                                : std::clamp(offset.x, 0.0, max.x),
          scrollsVertically() ? along(offset.y, dragStart_.y, velocity.y, b.height(), contentSize_.height, max.y)
                              : std::clamp(offset.y, 0.0, max.y)};
}

// --- Motion ---

void ScrollView::startMotion(ScrollMotion motion, bool isAnimation) {
  stopMotion();
  motion_ = motion;
  motionIsAnimation_ = isAnimation;
  std::weak_ptr<View> weak = weak_from_this();
  if (weak.expired()) {
    // Not held by a shared_ptr: no timer can reach it; arrive at once.
    finishMotion();
    return;
  }
  motionTimer_ = foundation::RunLoop::main().scheduleTimer(kFrameInterval, true, [weak](foundation::Timer&) {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->tick();
  });
}

void ScrollView::tick() {
  if (!motion_) return;
  const double now = foundation::RunLoop::main().now();
  if (motion_->isFinishedAt(now)) return finishMotion();
  const Point at = motion_->offsetAt(now);
  if (motion_->isDeceleration() && clampToContent(at) != at) {
    // Ran into an edge: stop there, or overshoot a little and spring back.
    const Point edge = clampToContent(at);
    if (!bounces_) {
      motion_ = ScrollMotion::glide(edge, edge, now, 0);
      return finishMotion();
    }
    moveTo(at);
    motion_ = ScrollMotion::glide(at, edge, now, kSpringBackDuration);
    return;
  }
  moveTo(at);
}

void ScrollView::stopMotion() {
  if (motionTimer_) motionTimer_->invalidate();
  motionTimer_.reset();
  motion_.reset();
}

void ScrollView::finishMotion() {
  const Point destination = motion_->destination();
  const bool wasAnimation = motionIsAnimation_;
  moveTo(destination);
  stopMotion();
  indicators_.fadeOut(*this);
  if (auto delegate = delegate_.lock()) {
    if (wasAnimation) delegate->scrollViewDidEndScrollingAnimation(*this);
    else delegate->scrollViewDidEndDecelerating(*this);
  }
}

}  // namespace ui
