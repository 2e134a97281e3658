#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

// Receives the single taps that end inside the observed view: the tap's x and
// y in that view, each formatted with "%f".
class TapDetectingWindowDelegate {
 public:
  virtual ~TapDetectingWindowDelegate() = default;
  virtual void userDidTapView(const std::vector<std::string>& tapPoint) = 0;
};

// The application's window: dispatches every event as usual, then reports
// each lone single tap that began in the observed view to the observer.
class TapDetectingWindow : public ui::Window {
 public:
  using ui::Window::Window;

  // Held weakly too: a reader's views that it has let go of are not kept.
  std::shared_ptr<ui::View> viewToObserve() const { return viewToObserve_.lock(); }
  void setViewToObserve(std::weak_ptr<ui::View> view) { viewToObserve_ = std::move(view); }
  // Held weakly: a reader that has gone is never called.
  std::shared_ptr<TapDetectingWindowDelegate> controllerThatObserves() const { return observer_.lock(); }
  void setControllerThatObserves(std::weak_ptr<TapDetectingWindowDelegate> observer) { observer_ = std::move(observer); }

  void sendEvent(const ui::Event& event) override;
  void forwardTap(const std::vector<std::string>& tapPoint);

 private:
  std::weak_ptr<ui::View> viewToObserve_;
  std::weak_ptr<TapDetectingWindowDelegate> observer_;
};
