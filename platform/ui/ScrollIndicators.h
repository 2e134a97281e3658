#pragma once
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Geometry.h"

namespace ui {

class View;

// The thin bars that show which part of the content a scroll view shows.
// They are subviews of the scroll view only while shown (so they never get
// in the way of its own subviews), sit on top of the content, take no
// touches, and fade out once scrolling stops.
class ScrollIndicators {
 public:
  ~ScrollIndicators();

  // Shows the bars for the axes that scroll and places them for the current offset.
  void show(View& scrollView, graphics::Size contentSize, bool horizontal, bool vertical);
  // Starts the fade; the bars leave the scroll view when it is done.
  void fadeOut(View& scrollView);
  void keepOnTop(View& scrollView);
  bool isShowing() const { return horizontal_ || vertical_; }
  const View* horizontalBar() const { return horizontal_.get(); }
  const View* verticalBar() const { return vertical_.get(); }

  static constexpr double kThickness = 3;
  static constexpr double kInset = 2;
  static constexpr double kMinimumLength = 7;
  static constexpr double kFadeDelay = 0.25;
  static constexpr double kFadeDuration = 0.3;

 private:
  static std::shared_ptr<View> makeBar();
  void stopFade();
  void hide();

  std::shared_ptr<View> horizontal_;
  std::shared_ptr<View> vertical_;
  std::shared_ptr<foundation::Timer> fadeTimer_;
};

}  // namespace ui
