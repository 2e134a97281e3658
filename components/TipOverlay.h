#pragma once
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {
class ActivityIndicator;
class Label;
}  // namespace ui

class TipOverlay;

class TipOverlayDelegate {
 public:
  virtual ~TipOverlayDelegate() = default;
  virtual void tipOverlayWasHidden(TipOverlay& overlay) = 0;
};

// A short message or a loading spinner over a view: a calm dark rounded panel
// in the middle of the view it covers. Hidden overlays leave their view; a
// new tip takes a new overlay.
//
// A tip (text or custom-view mode) lets every touch through to the controls
// under it: it only tells. The spinner takes the touches on the view it
// covers, which waits for what the spinner stands for.
class TipOverlay : public ui::View {
 public:
  enum class Mode { indeterminate, customView, text };
  static constexpr double kFadeDuration = 0.3;

  // Made over `view`, covering its bounds (not yet shown; call show()).
  static std::shared_ptr<TipOverlay> over(const std::shared_ptr<ui::View>& view);
  // A spinner without text over `view`, shown at once.
  static std::shared_ptr<TipOverlay> showSpinnerOn(const std::shared_ptr<ui::View>& view, bool animated);
  TipOverlay();
  ~TipOverlay() override;

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  // In custom-view mode this view stands above the text (an image view without
  // an image shows the text alone).
  void setCustomView(std::shared_ptr<ui::View> view);
  const std::shared_ptr<ui::View>& customView() const { return customView_; }
  const std::string& labelText() const;
  void setLabelText(std::string text);

  void show(bool animated);
  void hide(bool animated);
  // Hides it, animated, after `seconds` on the run loop's clock.
  void hideAfterDelay(double seconds);
  bool isShowing() const { return showing_; }

  void setDelegate(std::weak_ptr<TipOverlayDelegate> delegate) { delegate_ = std::move(delegate); }

  void layoutSubviews() override;

 private:
  void finishHiding();
  graphics::Rect panelFrame() const;

  Mode mode_ = Mode::indeterminate;
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::ActivityIndicator> spinner_;
  std::shared_ptr<ui::View> customView_;
  bool showing_ = false;
  std::shared_ptr<foundation::Timer> hideTimer_;
  std::weak_ptr<TipOverlayDelegate> delegate_;
};
