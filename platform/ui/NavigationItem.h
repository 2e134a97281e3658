#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ui {

class View;

// What a navigation bar shows for a screen: a title (or a view in its
// place) and custom views on either side; with no left view, a back button
// leads to the screen below. The bar showing the item is told of every
// change, so a screen may rebuild its buttons at any time.
class NavigationItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);
  // In place of the back button.
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> view);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides);

  // Set by the navigation controller holding the screen; one at a time.
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void notifyChanged() {
    if (changed_) changed_();
  }

  std::string title_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  bool hidesBackButton_ = false;
  std::function<void()> changed_;
};

}  // namespace ui
