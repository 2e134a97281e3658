#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"

// One reading style: the page background image, the toolbar image, the text
// colour, and a tint that no screen applies.
class ReadStyle {
 public:
  static constexpr int kStyleCount = 8;
  static constexpr int kNightStyleIndex = 7;

  ReadStyle(std::string backgroundImg, std::string toolbarBackgroundImg, graphics::Color textColor,
            graphics::Color tintColor);

  // The eight styles in index order; built once, the same table for the whole process.
  static const std::vector<std::shared_ptr<ReadStyle>>& getAllStyles();
  // The style at the stored style index.
  static const ReadStyle& current();

  const std::string& backgroundImg() const { return backgroundImg_; }
  const std::string& toolbarBackgroundImg() const { return toolbarBackgroundImg_; }
  const graphics::Color& textColor() const { return textColor_; }
  const graphics::Color& tintColor() const { return tintColor_; }
  void setBackgroundImg(std::string v) { backgroundImg_ = std::move(v); }
  void setToolbarBackgroundImg(std::string v) { toolbarBackgroundImg_ = std::move(v); }
  void setTextColor(graphics::Color v) { textColor_ = v; }
  void setTintColor(graphics::Color v) { tintColor_ = v; }

 private:
  std::string backgroundImg_;
  std::string toolbarBackgroundImg_;
  graphics::Color textColor_;
  graphics::Color tintColor_;
};
