#pragma once
#include <functional>

#include "platform/ui/View.h"

namespace ui {

// The view of a container screen (navigation, tabs): it hands its layout to
// the screen, which places its bars and the shown child's view.
class ContainerView : public View {
 public:
  using View::View;

  // Set by the container; cleared when it goes.
  std::function<void()> onLayout;

  void layoutSubviews() override {
    if (onLayout) onLayout();
  }
};

}  // namespace ui
