#pragma once
#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollIndicators.h"
#include "platform/ui/ScrollMotion.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;
class PanGestureRecognizer;
class ScrollPanGestureRecognizer;

// What a scroll view tells its delegate; every operation is optional.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  // After every change of the content offset.
  virtual void scrollViewDidScroll(ScrollView& scrollView) {}
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
  // willDecelerate: the content goes on moving (a fling, a page snap, a
  // spring back); scrollViewDidEndDecelerating follows when it rests.
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
  // After setContentOffset(.., true) or scrollRectToVisible(.., true) arrived.
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
};

// A view that shows a part of larger content: the content is its subviews,
// laid out in content coordinates, and the content offset is the bounds'
// origin. A finger drags it (its own pan recognizer); when the finger lifts
// it decelerates, springs back inside the content, or with paging snaps to
// a whole page of its own size. Motion runs on the main run loop's timers
// and takes its time from RunLoop::main().now().
//
// Touches: a short tap reaches the content view under it; a touch that
// starts to drag becomes a scroll and the content gets touchesCancelled
// (and never a tap). A touch while the content still moves stops it and
// drags from there.
//
// Held by std::shared_ptr (its timers keep weak references to it).
class ScrollView : public View {
 public:
  ScrollView();
  explicit ScrollView(const graphics::Rect& frame);
  ~ScrollView() override;

  graphics::Size contentSize() const { return contentSize_; }
  void setContentSize(graphics::Size size) { contentSize_ = size; }

  graphics::Point contentOffset() const { return bounds().origin; }
  // Not animated: stops any motion and jumps. Animated: glides there and
  // reports scrollViewDidEndScrollingAnimation. Neither clamps the offset.
  void setContentOffset(graphics::Point offset, bool animated = false);
  // Scrolls as little as shows `rect` (content coordinates), within the content.
  void scrollRectToVisible(const graphics::Rect& rect, bool animated);

  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  // Whether a drag may pull the content past its edges (half as far as the
  // finger), springing back after; otherwise it stops at the edges.
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  // A drag that starts along one axis stays on it.
  bool isDirectionalLockEnabled() const { return directionalLock_; }
  void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
  void flashScrollIndicators();
  const ScrollIndicators& indicators() const { return indicators_; }

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return motion_ && !motionIsAnimation_; }

  std::weak_ptr<ScrollViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  PanGestureRecognizer& panGestureRecognizer() const;

  // A lift faster than this (points per second) turns the page it leans to.
  static constexpr double kPagingFlickVelocity = 400;
  // Slower than this a lift leaves the content where it is (no paging).
  static constexpr double kMinimumFlingVelocity = 50;
  // Speed kept per millisecond of free deceleration.
  static constexpr double kDecelerationRate = 0.998;
  static constexpr double kPageSnapDuration = 0.3;
  static constexpr double kSpringBackDuration = 0.4;
  static constexpr double kScrollAnimationDuration = 0.3;
  static constexpr double kFrameInterval = 1.0 / 60;

 protected:
  void didAddSubview(View* subview) override;
  // Runs at every move of the content, before the delegate hears of it;
  // lists that place their rows by the offset do it here.
  virtual void contentOffsetDidChange() {}
  // Asked once a single finger has moved far enough to drag: where it went
  // down and how far it moved, in bounds coordinates. False leaves the touch
  // to the content and the other recognizers.
  virtual bool panShouldBegin(graphics::Point start, graphics::Point movement) { return true; }

 private:
  friend class ScrollPanGestureRecognizer;
  enum class Axis { none, horizontal, vertical };

  // From the pan recognizer.
  void panned(PanGestureRecognizer& pan);
  void beginDragging();
  void dragBy(graphics::Point translation);
  void endDragging(graphics::Point fingerVelocity);
  bool isMoving() const { return motion_.has_value(); }

  void moveTo(graphics::Point offset);
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  graphics::Point maximumOffset() const;
  graphics::Point clampToContent(graphics::Point offset) const;
  graphics::Point pullPastEdges(graphics::Point offset) const;
  graphics::Point pageFor(graphics::Point velocity) const;

  void startMotion(ScrollMotion motion, bool isAnimation);
  void tick();
  void stopMotion();
  void finishMotion();

  graphics::Size contentSize_;
  bool pagingEnabled_ = false;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool directionalLock_ = false;
  bool showsHorizontalIndicator_ = true;
  bool showsVerticalIndicator_ = true;
  std::weak_ptr<ScrollViewDelegate> delegate_;

  std::shared_ptr<ScrollPanGestureRecognizer> pan_;
  bool dragging_ = false;
  graphics::Point dragStart_;
  Axis lockedAxis_ = Axis::none;

  std::optional<ScrollMotion> motion_;
  bool motionIsAnimation_ = false;
  std::shared_ptr<foundation::Timer> motionTimer_;
  ScrollIndicators indicators_;
};

}  // namespace ui
