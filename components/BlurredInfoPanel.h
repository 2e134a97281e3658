#pragma once
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/View.h"

namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

// A modal panel over a view: a blurred, dimmed picture of what the view
// showed, and on it a card with a title and a message (a long message
// scrolls). It takes every touch over the view; a tap anywhere closes it.
class BlurredInfoPanel : public ui::View {
 public:
  static constexpr double kFadeDuration = 0.25;
  // The blur's reach, in points.
  static constexpr double kBlurRadius = 8;
  static constexpr double kCardMargin = 20;
  static constexpr double kCardMaximumWidth = 480;
  static constexpr double kCardPadding = 14;

  BlurredInfoPanel(std::string title, std::string message);
  ~BlurredInfoPanel() override;

  // Made over `view`, covering its bounds, and faded in.
  static std::shared_ptr<BlurredInfoPanel> showOver(const std::shared_ptr<ui::View>& view, std::string title,
                                                    std::string message);

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  bool isShowing() const { return showing_; }
  // Fades out and leaves its view.
  void dismiss(bool animated);

  const std::shared_ptr<ui::ImageView>& backdrop() const { return backdrop_; }
  const std::shared_ptr<ui::View>& card() const { return card_; }

  void layoutSubviews() override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override {}
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override {}
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override {}

  // Blurs the picture in place: three box passes each way, which come close
  // to a Gaussian. `radius` is in pixels.
  static void blur(graphics::Bitmap& bitmap, int radius);

 private:
  void takeSnapshotOf(const ui::View& view);

  std::string title_;
  std::string message_;
  bool showing_ = false;
  std::shared_ptr<ui::ImageView> backdrop_;
  std::shared_ptr<ui::View> dimming_;
  std::shared_ptr<ui::View> card_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ScrollView> messageScroller_;
  std::shared_ptr<ui::Label> messageLabel_;
};
