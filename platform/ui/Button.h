#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

// A button of the custom kind: nothing of its own to see but what it is
// given per state (title, title colour, background image, image). A state
// given nothing shows what the normal state has. Highlighted while pressed
// with the finger inside; a highlighted (or disabled) button given no image
// of that state shows its normal images darkened (or faded).
//
// Content: the image, then the title right of it, placed together by the
// content alignment within the bounds less contentEdgeInsets; the background
// image fills the bounds.
class Button : public Control {
 public:
  Button();
  explicit Button(const graphics::Rect& frame);

  void setTitle(std::string title, ControlState state = ControlStates::normal);
  std::string title(ControlState state) const;
  void setTitleColor(graphics::Color color, ControlState state = ControlStates::normal);
  graphics::Color titleColor(ControlState state) const;
  void setBackgroundImage(graphics::Image image, ControlState state = ControlStates::normal);
  graphics::Image backgroundImage(ControlState state) const;
  void setImage(graphics::Image image, ControlState state = ControlStates::normal);
  graphics::Image image(ControlState state) const;

  // For the current state.
  std::string currentTitle() const { return title(state()); }
  graphics::Color currentTitleColor() const { return titleColor(state()); }
  graphics::Image currentBackgroundImage() const { return backgroundImage(state()); }
  graphics::Image currentImage() const { return image(state()); }

  // The views showing the title and the image: set the title's font here.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  graphics::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(graphics::EdgeInsets insets);
  bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool adjusts);
  bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
  void setAdjustsImageWhenDisabled(bool adjusts);

  // The image and the title side by side, with the content insets.
  graphics::Size sizeThatFits(graphics::Size size) const override;

  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 protected:
  void layoutSubviews() override;
  void stateDidChange() override;
  // The background image as it shows now (darkened or faded as above);
  // subclasses that draw more call it from their draw().
  void drawBackgroundImage(graphics::Context& context);

 private:
  template <typename T>
  static const T* lookup(const std::map<ControlState, T>& values, ControlState state);
  // Whether the current image comes from another state than the current one
  // and so is darkened (highlighted) or faded (disabled).
  graphics::Image adjusted(const graphics::Image& image, bool ownOfState) const;
  void refreshContent();

  std::map<ControlState, std::string> titles_;
  std::map<ControlState, graphics::Color> titleColors_;
  std::map<ControlState, graphics::Image> backgroundImages_;
  std::map<ControlState, graphics::Image> images_;
  graphics::EdgeInsets contentInsets_;
  bool adjustsWhenHighlighted_ = true;
  bool adjustsWhenDisabled_ = true;

  std::shared_ptr<ImageView> imageView_ = std::make_shared<ImageView>();
  std::shared_ptr<Label> titleLabel_ = std::make_shared<Label>();
};

}  // namespace ui
