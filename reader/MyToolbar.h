#pragma once
#include "platform/ui/Toolbar.h"

// The reader's toolbar: its background is the current reading style's
// toolbar image, tiled.
class MyToolbar : public ui::Toolbar {
 public:
  MyToolbar();
  explicit MyToolbar(const graphics::Rect& frame);
  void draw(graphics::Context& context, const graphics::Rect& rect) override;
};
