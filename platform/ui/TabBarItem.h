#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace ui {

// What a tab bar shows for a screen: a title, an icon (drawn as a template:
// its shape in the bar's colours) and an optional badge. The tab bar
// showing the item is told of every change.
class TabBarItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const graphics::Image& image() const { return image_; }
  void setImage(graphics::Image image);
  // Shown while selected; the image when empty.
  const graphics::Image& selectedImage() const { return selectedImage_; }
  void setSelectedImage(graphics::Image image);
  // None: no badge. An empty text shows an empty badge, as the platform does.
  const std::optional<std::string>& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::optional<std::string> value);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Set by the tab bar controller holding the screen.
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void notifyChanged() {
    if (changed_) changed_();
  }

  std::string title_;
  graphics::Image image_;
  graphics::Image selectedImage_;
  std::optional<std::string> badgeValue_;
  int tag_ = 0;
  std::function<void()> changed_;
};

}  // namespace ui
